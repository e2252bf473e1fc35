#include "painteditor/seams/SurfaceImageIO.h"

#include "paintdata/archive/AbstractArchive.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <memory>

namespace Zdk {

namespace {

using Surfaces::PixelFormat;
using Surfaces::Surface;
using Surfaces::SurfaceLayout;

// Keeps the decoded QImage alive for as long as the surface views it.
Surface viewOf(QImage image, PixelFormat format)
{
    auto owned = std::make_shared<QImage>(std::move(image));
    SurfaceLayout layout(std::uint32_t(owned->width()), std::uint32_t(owned->height()), format);
    layout.pitch = owned->bytesPerLine();
    return Surface(owned->bits(), layout, [owned]() mutable { owned.reset(); });
}

Surface surfaceFromImage(const QImage& image)
{
    const bool alpha = image.hasAlphaChannel();
    switch (image.format()) {
    case QImage::Format_Grayscale8: return viewOf(image, Surfaces::PF_LUM8);
    case QImage::Format_Grayscale16: return viewOf(image, Surfaces::PF_LUM16);
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied: {
        Surface rgba = viewOf(image.convertToFormat(QImage::Format_RGBA64), Surfaces::PF_RGBA16);
        if (alpha)
            return rgba;
        Surface rgb;
        rgba.convertTo(rgb, Surfaces::PF_RGB16);
        return rgb;
    }
    default:
        if (image.isGrayscale() && !alpha)
            return viewOf(image.convertToFormat(QImage::Format_Grayscale8), Surfaces::PF_LUM8);
        if (alpha)
            return viewOf(image.convertToFormat(QImage::Format_RGBA8888), Surfaces::PF_RGBA8);
        return viewOf(image.convertToFormat(QImage::Format_RGB888), Surfaces::PF_RGB8);
    }
}

std::uint32_t swappedForBgr(PixelFormat format, std::uint32_t channel)
{
    if (Surfaces::pixelFormatIsBGR(format) && (channel == 0 || channel == 2))
        return 2 - channel;
    return channel;
}

} // namespace

bool SurfaceLoader::read(QIODevice& device, Surface& target, const QString& formatHint)
{
    error_.clear();
    if (device.isOpen() && !device.isReadable()) {
        error_ = QStringLiteral("The given device is opened in a non readable mode");
        return false;
    }
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("Couldn't open the device in read mode");
        return false;
    }
    QImageReader reader(&device, formatHint.toLatin1());
    reader.setDecideFormatFromContent(true);
    if (reader.format().isEmpty() && formatHint.isEmpty()) {
        error_ = QStringLiteral("Couldn't determine data format");
        return false;
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        error_ = reader.errorString();
        return false;
    }
    target = surfaceFromImage(image);
    return !target.isEmpty();
}

bool SurfaceLoader::readUrl(const QUrl& url, Surface& target)
{
    error_.clear();
    const AbstractArchive* archive = AbstractArchive::findArchive(url);
    if (archive == nullptr) {
        error_ = QStringLiteral("No archive found to open a device on %1").arg(url.toString());
        return false;
    }
    const std::optional<SharedAlignedBuffer> bytes = archive->readAll(url);
    if (!bytes) {
        error_ = QStringLiteral("Couldn't open a device on %1").arg(url.toString());
        return false;
    }
    QByteArray view = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes->bytes().data()), int(bytes->bytes().size()));
    QBuffer buffer(&view);
    const QString suffix = url.path().section(QLatin1Char('/'), -1).section(QLatin1Char('.'), -1);
    return read(buffer, target, suffix);
}

QImage surfaceToImage(const Surface& surface)
{
    if (surface.isEmpty())
        return {};
    const auto wrap = [&surface](QImage::Format format) {
        return QImage(surface.data, int(surface.width()), int(surface.height()), int(surface.pitch()), format).copy();
    };
    switch (surface.format()) {
    case Surfaces::PF_LUM8: return wrap(QImage::Format_Grayscale8);
    case Surfaces::PF_RGB8: return wrap(QImage::Format_RGB888);
    case Surfaces::PF_RGBA8: return wrap(QImage::Format_RGBA8888);
    case Surfaces::PF_LUM16: return wrap(QImage::Format_Grayscale16);
    case Surfaces::PF_RGBA16: return wrap(QImage::Format_RGBA64);
    default: {
        const PixelFormat component = Surfaces::pixelFormatComponentType(surface.format());
        const std::uint32_t channels = Surfaces::pixelFormatChannelCount(surface.format());
        const bool wide = component != Surfaces::PF_LUM8;
        const PixelFormat target = channels == 1 ? (wide ? Surfaces::PF_LUM16 : Surfaces::PF_LUM8)
                                                 : (wide ? Surfaces::PF_RGBA16 : Surfaces::PF_RGBA8);
        Surface converted;
        surface.convertTo(converted, target);
        return surfaceToImage(converted);
    }
    }
}

void extractChannel(const Surface& source, Surface& target, std::uint32_t channel)
{
    const std::uint32_t channels = Surfaces::pixelFormatChannelCount(source.format());
    if (source.isEmpty() || channels == 0)
        return;
    const PixelFormat component = Surfaces::pixelFormatComponentType(source.format());
    const std::uint32_t componentBytes = Surfaces::pixelFormatBytesPerComponent(source.format());
    const std::uint32_t index = swappedForBgr(source.format(), std::min(channel, channels - 1));
    if (target.isEmpty())
        target = Surface(SurfaceLayout(source.width(), source.height(), component), 64);
    for (std::uint32_t y = 0; y < source.height(); ++y) {
        const std::uint8_t* in = source.row(y) + index * componentBytes;
        std::uint8_t* out = target.row(y);
        for (std::uint32_t x = 0; x < source.width(); ++x)
            std::memcpy(out + x * componentBytes, in + std::size_t(x) * channels * componentBytes, componentBytes);
    }
}

} // namespace Zdk
