#pragma once
// Stand-in for the creation of image resources from pixels (resources/,
// images) until it lands: the surface is written to a temporary PNG file that
// the new resource keeps alive.
#include "resources/image/ResourceImage.h"
#include "zdkqt/surfaces/Surface.h"

namespace Zdk {

// An empty owner on failure, with the reason in `error`.
Owner<ResourceImage> createImageResource(const QString& name, ResourceContext* context,
                                         const Surfaces::Surface& surface, QString& error);

} // namespace Zdk
