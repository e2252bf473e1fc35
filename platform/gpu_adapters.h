#pragma once
// Graphics adapters and video drivers as this platform exposes them.
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QOpenGLContext;
class QSettings;

namespace Zdk::Platform {

struct GraphicsAdapter {
    std::string name;
    std::uint32_t vendorId = 0;
    std::uint32_t deviceId = 0;
    std::uint32_t subsystemId = 0; // subsystem device in the high half, subsystem vendor in the low half
    std::uint32_t revisionId = 0;
    std::uint64_t dedicatedVideoMemory = 0; // 0 when the driver does not publish it
};

// Display-class PCI devices (class 0x03xxxx) under `pciDevicesRoot`, in slot
// order. When `context` is given and can be made current, the adapter whose
// vendor matches the context's GL vendor is named by the GL renderer string.
// A machine without a display device gives an empty list.
std::vector<GraphicsAdapter> graphicsAdapters(QOpenGLContext* context = nullptr,
                                              const QString& pciDevicesRoot = QStringLiteral("/sys/bus/pci/devices"));

// Names the first adapter of the GL vendor's PCI vendor by the GL renderer
// string; adapters of other vendors keep their names.
void nameAdapterByRenderer(std::vector<GraphicsAdapter>& adapters, const QString& glVendor, const QString& glRenderer);

// The store of video-driver records, laid out as groups of device keys with
// numbered subkeys. This platform keeps no such store: always null.
std::unique_ptr<QSettings> videoDriverStore();

} // namespace Zdk::Platform
