#include "kxapplicationstate/GlInfo.h"

#include "kxapplicationstate/GpuDevices.h"
#include "kxapplicationstate/SystemInfo.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <mutex>
#include <optional>

namespace Zdk {

namespace {

// From GLX_MESA_query_renderer; this machine ships no GLX headers.
constexpr int kGlxRendererVideoMemoryMesa = 0x8187;
using GlxGetCurrentDisplay = void* (*)();
using GlxQueryExtensionsString = const char* (*)(void* display, int screen);
using GlxQueryCurrentRendererInteger = int (*)(int attribute, unsigned int* value);

// The video memory the GL driver reports for the current renderer, through
// GLX_MESA_query_renderer; nothing where the extension or GLX is absent.
std::optional<std::uint64_t> driverReportedVideoMemory(QOpenGLContext& context)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    const auto currentDisplay = reinterpret_cast<GlxGetCurrentDisplay>(context.getProcAddress("glXGetCurrentDisplay"));
    const auto extensions = reinterpret_cast<GlxQueryExtensionsString>(context.getProcAddress("glXQueryExtensionsString"));
    if (currentDisplay == nullptr || extensions == nullptr)
        return std::nullopt;
    void* display = currentDisplay();
    if (display == nullptr)
        return std::nullopt;
    // Every renderer of one display shares its GLX extensions; screen 0 is always there.
    const char* names = extensions(display, 0);
    if (names == nullptr || !QByteArray(names).split(' ').contains("GLX_MESA_query_renderer"))
        return std::nullopt;
    const auto query = reinterpret_cast<GlxQueryCurrentRendererInteger>(
        context.getProcAddress("glXQueryCurrentRendererIntegerMESA"));
    unsigned int megabytes = 0;
    if (query == nullptr || !query(kGlxRendererVideoMemoryMesa, &megabytes) || megabytes == 0)
        return std::nullopt;
    return std::uint64_t(megabytes) << 20;
}

QString glString(QOpenGLFunctions& gl, GLenum name)
{
    const auto* text = reinterpret_cast<const char*>(gl.glGetString(name));
    return text != nullptr ? QString::fromUtf8(text) : QStringLiteral("Unknown");
}

GlInfo computeGlInfo(QOpenGLContext& context)
{
    GlInfo info;
    QOpenGLFunctions* gl = context.functions();
    info.vendor = glString(*gl, GL_VENDOR);
    info.renderer = glString(*gl, GL_RENDERER);
    info.version = glString(*gl, GL_VERSION);
    info.glslVersion = glString(*gl, GL_SHADING_LANGUAGE_VERSION);
    info.vendorKind = gpuVendorKind(info.vendor);

    const GpuDeviceList& devices = gpuDevices();
    const int match = matchingGpuDeviceIndex(info, devices);
    if (match >= 0) {
        info.videoMemory = devices[std::size_t(match)]->dedicatedVideoMemory;
        if (info.videoMemory != 0)
            info.videoMemorySource = VideoMemorySource::GraphicsAdapter;
    }
    // Software renderers and drivers that publish no adapter memory: a budget
    // of 0 would starve every budget derived from it.
    if (info.videoMemory == 0) {
        if (const std::optional<std::uint64_t> reported = driverReportedVideoMemory(context)) {
            info.videoMemory = *reported;
            info.videoMemorySource = VideoMemorySource::GlDriver;
        }
    }
    if (info.videoMemory == 0 && systemMemoryInfo().ram != 0) {
        info.videoMemory = systemMemoryInfo().ram / 4;
        info.videoMemorySource = VideoMemorySource::SystemMemoryShare;
    }
    info.videoMemoryText = QStringLiteral("%1 MB").arg(info.videoMemory >> 20);
    return info;
}

} // namespace

GpuVendorKind gpuVendorKind(const QString& vendor)
{
    if (vendor.contains(QStringLiteral("NVIDIA")))
        return GpuVendorKind::Nvidia;
    if (vendor.contains(QStringLiteral("ATI")) || vendor.contains(QStringLiteral("AMD")))
        return GpuVendorKind::Amd;
    if (vendor.contains(QStringLiteral("Intel")))
        return GpuVendorKind::Intel;
    if (vendor.contains(QStringLiteral("Apple")))
        return GpuVendorKind::Apple;
    return GpuVendorKind::Unknown;
}

QString videoMemorySourceText(VideoMemorySource source)
{
    switch (source) {
    case VideoMemorySource::GraphicsAdapter:
        return QStringLiteral("graphics adapter");
    case VideoMemorySource::GlDriver:
        return QStringLiteral("GL driver query");
    case VideoMemorySource::SystemMemoryShare:
        return QStringLiteral("a quarter of the system memory");
    default:
        return QStringLiteral("unknown");
    }
}

GlInfo glInfo()
{
    static std::mutex mutex;
    static std::optional<GlInfo> cached;
    std::lock_guard hold(mutex);
    if (cached)
        return *cached;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context == nullptr)
        return GlInfo{};
    cached = computeGlInfo(*context);
    return *cached;
}

} // namespace Zdk
