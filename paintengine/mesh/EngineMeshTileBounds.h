#pragma once
// Per UV tile: a pyramid of world-position bounding boxes per square block
// of 16, 32 and 64 texels (a minimum and a maximum texel per block; their
// fourth components are the smallest and largest number of triangle
// fragments on one texel of the block), and whether the tile's UV layout
// overlaps itself. The GPU computes the finest level, the CPU the others.
#include "zdkqt/surfaces/Surface.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Zdk::NYLpp {
class Texture;
}

namespace Zdk::PaintEngine {

struct MeshMapInputs;
struct EngineShaderText;

class EngineMeshTileBounds {
public:
    const Surfaces::Surface& positionBlocks16(const MeshMapInputs& inputs);
    const Surfaces::Surface& positionBlocks32(const MeshMapInputs& inputs);
    const Surfaces::Surface& positionBlocks64(const MeshMapInputs& inputs);
    // Some texel of the tile is covered by two triangles or more.
    bool hasUvOverlap(const MeshMapInputs& inputs);
    void invalidateIfResized(const MeshMapInputs& inputs);

    // The next level of blocks twice as large.
    static Surfaces::Surface halvePositionBlocks(const Surfaces::Surface& source);
    // Whether the compute variant of the reduction runs (the device runs compute programs).
    bool useCompute = true;

private:
    void computePositionBlocks16(const MeshMapInputs& inputs);

    std::array<Surfaces::Surface, 3> levels_;
    bool overlapKnown_ = false;
    bool overlap_ = false;
    std::array<std::int32_t, 2> validLog2_{-1, -1};
};

// Renders, into a 4-channel float target, the componentwise minimum (or
// maximum) of the world positions of every fragment of the tile's
// triangles, and their count in the fourth component.
void renderPositionExtremes(const MeshMapInputs& inputs, NYLpp::Texture& target, bool maximum);

std::vector<EngineShaderText> tileBoundsProgramTexts();

} // namespace Zdk::PaintEngine
