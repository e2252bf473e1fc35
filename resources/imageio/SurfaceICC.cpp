#include "resources/imageio/SurfaceICC.h"

#include "resources/imageio/ImageLoaderArchive.h"
#include "resources/imageio/SurfaceExporter.h"
#include "resources/imageio/SurfaceImporter.h"

#include <QIODevice>

namespace Zdk {

namespace {

const QString kTextureCacheFormat = QStringLiteral("image");
const QString kImageLoaderFormat = QStringLiteral("kximgl");

bool isTextureCacheFormat(const QString& format)
{
    return format.isEmpty() || format == kTextureCacheFormat;
}

} // namespace

bool SurfaceICC::save(QIODevice* device, const QString& format, QString* error) const
{
    if (isTextureCacheFormat(format))
        return saveTextureCache(device, error);
    SurfaceExporter exporter;
    if (exporter.write(device, *this, format))
        return true;
    if (error)
        *error = exporter.errorString();
    return false;
}

bool SurfaceICC::load(QIODevice* device, const QString& format, QString* error)
{
    if (format.isEmpty())
        return loadTextureCache(device, error);
    if (format == kImageLoaderFormat) {
        std::variant<Surfaces::Surface, QString> decoded = ImageLoaderArchive::decode(*device);
        if (auto* surface = std::get_if<Surfaces::Surface>(&decoded)) {
            this->surface = std::move(*surface);
            return !this->surface.isEmpty();
        }
        if (error)
            *error = std::get<QString>(decoded);
        return false;
    }
    if (format != kTextureCacheFormat) {
        SurfaceImporter hinted;
        if (hinted.read(device, *this, format))
            return true;
    }
    // Another reader starts on an empty image at the start of the device.
    surface = Surfaces::Surface();
    device->reset();
    if (loadTextureCache(device, error))
        return true;
    surface = Surfaces::Surface();
    device->reset();
    SurfaceImporter detected;
    if (detected.read(device, *this, QString())) {
        if (error)
            error->clear(); // the texture cache reader's complaint no longer applies
        return true;
    }
    if (error)
        *error = detected.errorString();
    return false;
}

} // namespace Zdk
