#include "platform/gpu_adapters.h"

#include <QDir>
#include <QFile>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSettings>

#include <algorithm>

namespace Zdk::Platform {
namespace {

QByteArray readAttribute(const QDir& device, const char* name)
{
    QFile file(device.filePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64).trimmed();
}

std::uint64_t readNumber(const QDir& device, const char* name, int base)
{
    bool ok = false;
    const std::uint64_t value = readAttribute(device, name).toULongLong(&ok, base);
    return ok ? value : 0;
}

std::uint32_t vendorOfGlVendorString(const QString& vendor)
{
    const QString v = vendor.toLower();
    if (v.contains(QLatin1String("nvidia")))
        return 0x10DE;
    if (v.contains(QLatin1String("intel")))
        return 0x8086;
    if (v.contains(QLatin1String("amd")) || v.contains(QLatin1String("ati technologies")))
        return 0x1002;
    return 0;
}

struct GlStrings {
    QString vendor;
    QString renderer;
};

GlStrings glStrings(QOpenGLContext* context)
{
    if (!context || !context->isValid())
        return {};
    auto* functions = context->functions();
    if (!functions || QOpenGLContext::currentContext() != context)
        return {};
    auto text = [functions](GLenum name) {
        return QString::fromLatin1(reinterpret_cast<const char*>(functions->glGetString(name)));
    };
    return {text(GL_VENDOR), text(GL_RENDERER)};
}

} // namespace

std::vector<GraphicsAdapter> graphicsAdapters(QOpenGLContext* context, const QString& pciDevicesRoot)
{
    std::vector<GraphicsAdapter> adapters;
    const QDir root(pciDevicesRoot);
    QStringList slotNames = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    std::sort(slotNames.begin(), slotNames.end());
    for (const QString& slot : slotNames) {
        const QDir device(root.filePath(slot));
        if ((readNumber(device, "class", 16) >> 16) != 0x03)
            continue;
        GraphicsAdapter adapter;
        adapter.vendorId = std::uint32_t(readNumber(device, "vendor", 16));
        adapter.deviceId = std::uint32_t(readNumber(device, "device", 16));
        adapter.subsystemId = std::uint32_t((readNumber(device, "subsystem_device", 16) << 16)
                                            | readNumber(device, "subsystem_vendor", 16));
        adapter.revisionId = std::uint32_t(readNumber(device, "revision", 16));
        // Only some drivers publish the size of their video memory.
        adapter.dedicatedVideoMemory = readNumber(device, "mem_info_vram_total", 10);
        adapter.name = QStringLiteral("Display controller %1:%2")
                           .arg(adapter.vendorId, 4, 16, QLatin1Char('0'))
                           .arg(adapter.deviceId, 4, 16, QLatin1Char('0'))
                           .toStdString();
        adapters.push_back(std::move(adapter));
    }

    const GlStrings gl = glStrings(context);
    nameAdapterByRenderer(adapters, gl.vendor, gl.renderer);
    return adapters;
}

void nameAdapterByRenderer(std::vector<GraphicsAdapter>& adapters, const QString& glVendor, const QString& glRenderer)
{
    const std::uint32_t vendor = vendorOfGlVendorString(glVendor);
    if (glRenderer.isEmpty() || !vendor)
        return;
    const auto match = std::find_if(adapters.begin(), adapters.end(),
                                    [vendor](const GraphicsAdapter& a) { return a.vendorId == vendor; });
    if (match != adapters.end())
        match->name = glRenderer.toStdString();
}

std::unique_ptr<QSettings> videoDriverStore()
{
    return nullptr;
}

} // namespace Zdk::Platform
