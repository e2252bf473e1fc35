#include "gl/imageops/ImageConversions.h"

#include <cstring>

namespace Zdk {

using namespace Surfaces;

QImage imageBufferToQImage(const Surface& buffer)
{
    if (buffer.isEmpty() || buffer.format() == PF_UNKNOWN || buffer.format() > PF_RGBA32F)
        return {};
    Surface view = buffer.view();
    Surface converted;
    QImage::Format format = QImage::Format_Invalid;
    PixelFormat target = PF_UNKNOWN;
    switch (buffer.format()) {
    case PF_LUM8: format = QImage::Format_Grayscale8; break;
    case PF_LUM16: case PF_LUM16F: case PF_LUM32F: format = QImage::Format_Grayscale8; target = PF_LUM8; break;
    case PF_RGB8: format = QImage::Format_RGB888; break;
    case PF_BGR8: case PF_RGB16: case PF_RGB16F: case PF_RGB32F: format = QImage::Format_RGB888; target = PF_RGB8; break;
    case PF_BGRA8: break;
    default: target = PF_BGRA8; break;
    }
    if (format == QImage::Format_Invalid)
        format = buffer.layout.alphaFormat != AF_PREMULT ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied;
    if (target != PF_UNKNOWN) {
        view.convertTo(converted, target);
        view = converted.view();
    }
    QImage image(int(view.width()), int(view.height()), format);
    if (image.isNull())
        return image;
    const std::uint32_t rowBytes = view.rowBytes();
    for (std::uint32_t y = 0; y < view.height(); ++y)
        std::memcpy(image.scanLine(int(y)), view.row(y), rowBytes);
    return image;
}

Surface qImageToImageBuffer(const QImage& source)
{
    QImage image = source;
    PixelFormat format = PF_BGRA8;
    if (image.format() == QImage::Format_Alpha8 || image.format() == QImage::Format_Grayscale8)
        format = PF_LUM8;
    else if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32, Qt::ColorOnly);
    SurfaceLayout layout(std::uint32_t(image.width()), std::uint32_t(image.height()), format);
    layout.alphaFormat = AF_STRAIGHT;
    Surface result(layout, surfaceAlignment);
    for (std::uint32_t y = 0; y < result.height(); ++y)
        std::memcpy(result.row(y), image.constScanLine(int(y)), result.rowBytes());
    return result;
}

} // namespace Zdk
