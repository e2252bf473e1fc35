#include "resources/imageio/SurfaceICC.h"

#include "resources/image/ImageLoader.h"
#include "resources/imageio/SurfaceExporter.h"
#include "resources/imageio/SurfaceImporter.h"

#include <QIODevice>

namespace Zdk {

namespace {

const QString kTextureCacheFormat = QStringLiteral("image");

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
    if (format == ImageLoaderRegistry::extension()) {
        ImageLoadResult loaded = ImageLoadResult::failure(QStringLiteral("No image loader registry"));
        if (const ImageLoaderRegistry* registry = ImageLoaderRegistry::instance()) {
            try {
                loaded = registry->load(device);
            } catch (const std::out_of_range&) {
                loaded = ImageLoadResult::failure(QStringLiteral("Unknown image loader"));
            }
        }
        if (loaded) {
            surface = std::move(*loaded.surface);
            return !surface.isEmpty();
        }
        if (error)
            *error = loaded.error;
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
