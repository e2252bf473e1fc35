#pragma once
// Pixels between the image buffer type and Qt images, copied row by row (the
// result never shares memory with its source), through the buffer's own
// conversion for formats Qt cannot show.
#include "zdkqt/surfaces/Surface.h"

#include <QImage>

namespace Zdk {

// A null image for a buffer without pixels or of an unknown format.
QImage imageBufferToQImage(const Surfaces::Surface& buffer);
Surfaces::Surface qImageToImageBuffer(const QImage& image);

} // namespace Zdk
