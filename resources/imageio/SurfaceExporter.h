#pragma once
// Writes images into files of a format chosen by extension: every format
// FreeImage can write, and EXR through OpenEXR. Each file format takes only
// some pixel layouts, so the writer picks the closest one the format takes,
// converts (in place when the image is handed over), and passes the rows to
// FreeImage without copying them.
#include "resources/imageio/FileFormatInfo.h"
#include "resources/imageio/SurfaceICC.h"

#include <QUrl>

#include <vector>

class QIODevice;

namespace Zdk {

class SurfaceExporter {
public:
    // Writes the image; on failure errorString() says why. A device that is
    // not open is opened write-only; the exporter never closes it.
    bool write(QIODevice* device, const SurfaceICC& image, const QString& format);
    // The image is handed over: an owning surface may be converted in place
    // and left with its rows reordered.
    bool write(QIODevice* device, SurfaceICC&& image, const QString& format);
    bool write(QIODevice* device, const Surfaces::Surface& surface, const QString& format);
    // Through the archive that holds the URL; the format is the URL's suffix.
    bool write(const QUrl& url, const SurfaceICC& image);
    bool write(const QUrl& url, SurfaceICC&& image);
    bool write(const QUrl& url, const Surfaces::Surface& surface);

    const QString& errorString() const { return error_; }

    // The writable formats; extensions shared by two formats belong to the
    // first. Built once per process.
    static const std::vector<FileFormatInfo>& formats();
    static int formatCount();
    static const FileFormatInfo& format(int index);
    static QStringList extensions();
    // "All Image Formats (*.png *.exr ...)" followed by one filter per format, for save dialogs.
    static QString nameFilters();
    static QString nameFilter(const FileFormatInfo& info);
    // "exr" for half and float surfaces, "png" for others, "" without pixels.
    static QString defaultExtension(const Surfaces::Surface& surface);
    static bool supportsAlpha(const QString& extension);
    // The pixel format the writer would give the file; PF_UNKNOWN when the
    // extension names no writable format.
    static Surfaces::PixelFormat pixelFormatFor(const QString& extension, Surfaces::PixelFormat format);
    static Surfaces::PixelFormat pixelFormatFor(const QUrl& url, Surfaces::PixelFormat format);
    static std::vector<Surfaces::PixelFormat> supportedPixelFormats(const QString& extension);
    // The other 18 formats, closest to the requested one first.
    static const std::vector<Surfaces::PixelFormat>& fallbackPixelFormats(Surfaces::PixelFormat requested);

private:
    bool writeImage(QIODevice* device, const SurfaceICC& image, const QString& format, bool consumable);
    template <class Image>
    bool writeUrl(const QUrl& url, Image&& image);

    QString error_;
};

} // namespace Zdk
