#pragma once
// Reads image files into surfaces through FreeImage (EXR through OpenEXR),
// detecting the format from the content first and from a hint second. The
// surface adopts FreeImage's pixels without a copy once they are in one of
// the program's pixel formats.
#include "resources/imageio/FileFormatInfo.h"
#include "resources/imageio/SurfaceICC.h"

#include <QUrl>

#include <vector>

class QIODevice;

namespace Zdk {

class SurfaceImporter {
public:
    // True when the image now holds pixels; otherwise errorString() says why.
    // A device that is not open is opened read-only; the importer never
    // closes it. Images larger than the image limits are refused before
    // their pixels are allocated wherever the format tells its size first.
    bool read(QIODevice* device, SurfaceICC& image, const QString& hint);
    // Through the archive that holds the URL; its suffix is the hint.
    bool read(const QUrl& url, SurfaceICC& image);
    // The profile is dropped.
    bool read(QIODevice* device, Surfaces::Surface& surface, const QString& hint);

    const QString& errorString() const { return error_; }

    // The readable formats (those textures come in), in FreeImage's order.
    static const std::vector<FileFormatInfo>& formats();
    static int formatCount();

private:
    QString error_;
};

} // namespace Zdk
