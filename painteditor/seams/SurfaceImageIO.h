#pragma once
// Stand-ins for the image IO of resources/ (images and image IO) until it
// lands: reading image files into surfaces through the archive layer, one
// channel of a surface, and surfaces back to image files.
#include "zdkqt/surfaces/Surface.h"

#include <QString>
#include <QUrl>

#include <cstdint>

class QIODevice;
class QImage;

namespace Zdk {

class SurfaceLoader {
public:
    // The decoded image of the device (opened read-only when closed); the
    // format comes from the content, else from the hint ("png", "jpg"...).
    bool read(QIODevice& device, Surfaces::Surface& target, const QString& formatHint = {});
    // The file behind the URL, read through the archive that holds it.
    bool readUrl(const QUrl& url, Surfaces::Surface& target);
    const QString& errorString() const { return error_; }

private:
    QString error_;
};

// The surface's pixels as a QImage viewed in place where Qt has the format
// (8-bit grey, RGB, RGBA; 16-bit grey, RGBA), converted otherwise; a null
// image for an empty surface.
QImage surfaceToImage(const Surfaces::Surface& surface);

// Copies one channel into a one-channel surface of the same component type
// (allocated when empty). The index is clamped to the last channel; 0 is
// always red, also for blue-first layouts.
void extractChannel(const Surfaces::Surface& source, Surfaces::Surface& target, std::uint32_t channel);

} // namespace Zdk
