#pragma once
// The sampled tips of a brush file as image resources: each gets a loader
// that reads the brush file again and decodes that one tip when its pixels
// are needed.
#include "resources/brushes/GnwResource.h"
#include "zdkqt/surfaces/Surface.h"

#include <optional>

namespace Zdk {

namespace Gnw {
struct ChannelImage;
}

// Kind 0: sampled tips ("alpha"), kind 1: patterns ("stencil").
QString tipKindName(int kind);
QString tipKindFolder(int kind);

// Builds the image resource of one tip (or pattern) into the content's list.
void createTipImage(GnwResource::Content& content, GnwResource* file, int kind, int index);
QByteArray tipImageVersion(const GnwResource* file, int kind, int index);
// A tip or pattern as a surface; "square" centres it on a square canvas.
std::optional<Surfaces::Surface> tipImageToSurface(const Gnw::ChannelImage& image, bool square);

} // namespace Zdk
