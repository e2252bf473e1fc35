#pragma once
// Images produced on demand by registered loaders and named in streams by a
// 32-bit identifier (the "kximgl" format): an image source can hand out such
// a stream instead of a file.
#include "zdkqt/surfaces/Surface.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <variant>

class QIODevice;

namespace Zdk::ImageLoaderArchive {

using Loader = std::function<Surfaces::Surface()>;

// Registers a loader under a new identifier, valid until it is unregistered.
std::uint32_t registerLoader(Loader loader);
void unregisterLoader(std::uint32_t identifier);

// Reads the identifier (little-endian) at the device's position and runs its
// loader: the surface, or an error text (empty when the loader is gone).
std::variant<Surfaces::Surface, QString> decode(QIODevice& device);

} // namespace Zdk::ImageLoaderArchive
