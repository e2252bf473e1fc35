#pragma once
// What the OpenGL driver says about itself, with the video memory the
// renderer can use and where that figure comes from.
#include <QString>

#include <cstdint>

namespace Zdk {

enum class GpuVendorKind : std::int32_t { Unknown = 0, Nvidia = 1, Amd = 2, Intel = 3, Apple = 4 };

// Where the video memory of GlInfo was found.
enum class VideoMemorySource : std::int32_t {
    Unknown = 0,
    GraphicsAdapter = 1, // the dedicated memory of the adapter that runs the renderer
    GlDriver = 2,        // the GL driver's own renderer query
    SystemMemoryShare = 3, // neither told: a quarter of the system memory
};

struct GlInfo {
    GpuVendorKind vendorKind = GpuVendorKind::Unknown;
    QString vendor = QStringLiteral("Unknown");
    QString renderer = QStringLiteral("Unknown");
    QString version = QStringLiteral("Unknown");
    QString glslVersion = QStringLiteral("Unknown");
    std::uint64_t videoMemory = 0;
    QString videoMemoryText = QStringLiteral("Unknown");
    VideoMemorySource videoMemorySource = VideoMemorySource::Unknown;
    // 0 unknown, else the graphics preemption granularity plus one.
    std::int32_t preemption = 0;
};

// Computed once, with the GL context current on the calling thread; without
// one, a default record that is not kept.
GlInfo glInfo();
GpuVendorKind gpuVendorKind(const QString& vendor);
QString videoMemorySourceText(VideoMemorySource source);

} // namespace Zdk
