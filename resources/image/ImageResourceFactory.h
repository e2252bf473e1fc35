#pragma once
// Image resources made from pixels the program computed or imported: the
// surface is written as a temporary file of the program's own image format,
// which the new resource keeps alive.
#include "resources/image/ResourceImage.h"
#include "resources/imageio/SurfaceICC.h"

namespace Zdk {

// An empty owner on failure, with the reason in `error`.
Owner<ResourceImage> createImageResource(const QString& name, ResourceContext* context,
                                         const Surfaces::Surface& surface, QString& error);

} // namespace Zdk
