#pragma once
// The graphics-card vendors the application knows, by PCI identifier and name.
#include <cstdint>
#include <string>
#include <vector>

namespace Zdkqt::SysInfo {

// 0 stands for no vendor of the table.
using GpuVendor = std::uint32_t;

class GpuVendorTable {
public:
    struct Entry {
        GpuVendor code;
        std::uint32_t pciVendorId;
        std::string name;
    };

    static const GpuVendorTable& instance();

    std::vector<GpuVendor> allVendors() const;
    // Several names share one PCI identifier; the first entry wins.
    GpuVendor vendorFromPciId(std::uint32_t pciVendorId) const;
    GpuVendor vendorFromName(const std::string& name) const;
    const std::string& vendorName(GpuVendor vendor) const;
    std::uint32_t pciVendorId(GpuVendor vendor) const;
    std::size_t vendorCount() const { return entries_.size(); }

private:
    GpuVendorTable();

    std::vector<Entry> entries_;
    std::string defaultName_;
};

std::vector<GpuVendor> allVendors();
GpuVendor vendorFromPciId(std::uint32_t pciVendorId);
GpuVendor vendorFromName(const std::string& name);
const std::string& vendorName(GpuVendor vendor);
std::uint32_t pciVendorId(GpuVendor vendor);
std::size_t vendorCount();

} // namespace Zdkqt::SysInfo
