#include "zdkqt/GpuVendorTable.h"

#include <algorithm>
#include <cctype>

namespace Zdkqt::SysInfo {

GpuVendorTable::GpuVendorTable()
    : entries_{
          {1, 0x1025, "acer"},       {2, 0x106B, "apple"},     {3, 0x1002, "amd"},
          {4, 0x1043, "asustek"},    {6, 0x196D, "club3d"},    {7, 0x1028, "dell"},
          {8, 0x1092, "diamondmultimedia"},                     {9, 0x107B, "gateway"},
          {10, 0x18BC, "gecube"},    {11, 0x1458, "gigabyte"}, {12, 0x17AF, "his"},
          {13, 0x103C, "hp"},        {14, 0x8086, "intel"},    {15, 0x16F3, "jetway"},
          {16, 0x17AA, "lenovo"},    {17, 0x1462, "msi"},      {18, 0x10DE, "nvidia"},
          {19, 0x148C, "powercolor"}, {20, 0x1DA2, "sapphire"}, {21, 0x104D, "sony"},
          {23, 0x1179, "toshiba"},   {22, 0x1545, "visiontek"}, {24, 0x1682, "xfx"},
          {5, 0x1002, "ati"},
      }
{
}

const GpuVendorTable& GpuVendorTable::instance()
{
    static const GpuVendorTable table;
    return table;
}

std::vector<GpuVendor> GpuVendorTable::allVendors() const
{
    std::vector<GpuVendor> codes;
    codes.reserve(entries_.size());
    for (const Entry& entry : entries_)
        codes.push_back(entry.code);
    return codes;
}

GpuVendor GpuVendorTable::vendorFromPciId(std::uint32_t pciVendorId) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.pciVendorId == pciVendorId; });
    return it == entries_.end() ? 0 : it->code;
}

GpuVendor GpuVendorTable::vendorFromName(const std::string& name) const
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
        return c < 0x80 ? char(std::tolower(c)) : char(c);
    });
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == lower; });
    return it == entries_.end() ? 0 : it->code;
}

const std::string& GpuVendorTable::vendorName(GpuVendor vendor) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.code == vendor; });
    return it == entries_.end() ? defaultName_ : it->name;
}

std::uint32_t GpuVendorTable::pciVendorId(GpuVendor vendor) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.code == vendor; });
    return it == entries_.end() ? 0 : it->pciVendorId;
}

std::vector<GpuVendor> allVendors() { return GpuVendorTable::instance().allVendors(); }
GpuVendor vendorFromPciId(std::uint32_t id) { return GpuVendorTable::instance().vendorFromPciId(id); }
GpuVendor vendorFromName(const std::string& name) { return GpuVendorTable::instance().vendorFromName(name); }
const std::string& vendorName(GpuVendor vendor) { return GpuVendorTable::instance().vendorName(vendor); }
std::uint32_t pciVendorId(GpuVendor vendor) { return GpuVendorTable::instance().pciVendorId(vendor); }
std::size_t vendorCount() { return GpuVendorTable::instance().vendorCount(); }

} // namespace Zdkqt::SysInfo
