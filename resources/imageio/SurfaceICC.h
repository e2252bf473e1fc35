#pragma once
// A decoded image: its pixels and the bytes of its embedded ICC profile. It is
// what every image reader fills and every writer consumes, and what the
// program's own texture cache file holds byte for byte.
#include "zdkqt/surfaces/Surface.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <vector>

class QIODevice;

namespace Zdk {

struct SurfaceICC {
    Surfaces::Surface surface;
    std::vector<std::uint8_t> icc; // empty without a profile

    // The texture cache file at the device's position; the device is open.
    // Errors are texts for the user (the reason, or empty where the failure
    // is the caller's).
    bool saveTextureCache(QIODevice* device, QString* error) const;
    // Into an image that holds no pixels yet.
    bool loadTextureCache(QIODevice* device, QString* error);

    // By format name: "image" or an empty name is the texture cache file,
    // "kximgl" an image-loader stream, anything else an image file format
    // (its suffix) through FreeImage or OpenEXR. Reading falls back on the
    // texture cache and on detection from the content, so the device must
    // be able to go back to its start.
    bool save(QIODevice* device, const QString& format, QString* error) const;
    bool load(QIODevice* device, const QString& format, QString* error);
};

// A surface without profile as a texture cache file.
bool saveTextureCache(QIODevice* device, const Surfaces::Surface& surface, QString* error);

// Accepts a "v2" header, brings a "v1" one to version 2, rejects the rest.
bool upgradeTextureCacheHeader(QVariantMap& header, QString* error);

// A 64-byte aligned allocation of the layout, checked for overflow and for
// the image limits; an empty surface when it cannot be made. Never throws.
Surfaces::Surface allocateSurface(const Surfaces::SurfaceLayout& layout);

} // namespace Zdk
