#pragma once
// PNG bytes for tests that need an image file or archive entry.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>

namespace Zdk::Testing {

inline QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An image of one colour; RGB unless the colour has alpha.
inline QByteArray pngBytes(QColor colour, QSize size = QSize(4, 4))
{
    QImage image(size, colour.alpha() == 255 ? QImage::Format_RGB888 : QImage::Format_ARGB32);
    image.fill(colour);
    return pngBytes(image);
}

} // namespace Zdk::Testing
