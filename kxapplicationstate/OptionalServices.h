#pragma once
// Slots of the optional services that preferences, menus and the about box
// ask before offering what a service does. A slot stays empty until the
// subsystem behind it is part of the build and registers itself at start-up,
// so nothing claims a service, or diagnoses hardware for one, that is absent.
#include <QString>

namespace Zdk {

enum class OptionalService : int {
    PaintViewer,            // the 3D and 2D viewer: camera, background, live baking preview
    ViewportAids,           // keyboard helper and other aids drawn over the viewer
    LayerStack,             // the layer stack panel
    LayerPreviews,          // thumbnails and material previews of layers
    PreviewsCache,          // the previews manager and its local cache
    Baking,                 // mesh-map baking
    SparseVirtualTexturing, // the virtual texture pool
    IrayRenderer,           // the path-traced view
    UsageAnalytics,         // usage statistics
};
inline constexpr int kOptionalServiceCount = 9;

void setOptionalServiceAvailable(OptionalService service, bool available);
bool isOptionalServiceAvailable(OptionalService service);

// The text every option or entry shows while its service is absent.
QString notAvailableInThisBuild();

} // namespace Zdk
