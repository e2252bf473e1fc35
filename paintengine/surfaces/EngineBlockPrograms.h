#pragma once
// The GPU side of block layouts: the block content analysis of a texture
// (a compute program where the device runs them, else two fragment passes),
// packing a texture into an atlas, and unpacking an atlas into a texture.
#include "paintengine/graph/EngineRect.h"

#include "gl/nylpp/Texture.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Zdk::NYLpp {
class RenderPass;
}

namespace Zdk::PaintEngine {

class EngineBlockLayout;
class EngineGpuResources;

// A rectangle of W x H blocks (each at most 128) of 2^exponent pixels whose
// block (0, 0) lies at `originX`, `originY` blocks.
struct EngineBlockGrid {
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::int32_t exponent = 4;

    std::uint32_t blockSize() const { return 1u << exponent; }
    std::uint32_t wordsPerRow() const { return (width + 15) / 16; }
};

EngineBlockGrid blockGridOf(const EngineBlockLayout& layout);

// Writes the block content map of `source` over `grid` into the 8 x 128
// 32-bit unsigned output texture. `offset` is the surface origin minus the
// grid origin in pixels: the grid's block (0, 0) starts at texel -offset.
// `useCompute` picks the compute program (the device runs it) or the two
// fragment passes.
void analyseBlocks(EngineGpuResources& resources, NYLpp::Texture& output, const NYLpp::Texture& source,
                   std::array<std::int32_t, 2> offset, const EngineBlockGrid& grid, bool useCompute);
// A new atlas in the source's format holding every block of the layout.
NYLpp::Texture packBlocks(EngineGpuResources& resources, const NYLpp::Texture& source,
                          std::array<std::int32_t, 2> offset, const EngineBlockLayout& layout);
// Draws every block of the grid from the atlas into the current pass, whose
// viewport shows `target` (pixels in the grid's coordinates).
void unpackBlocks(EngineGpuResources& resources, NYLpp::RenderPass& pass, const NYLpp::Texture& atlas,
                  const NYLpp::Texture& layoutTexture, const EngineBlockGrid& grid, const EngineRect& target);

// The program texts of this file, for the shader validator.
struct EngineShaderText {
    std::string name;
    std::string stage; // "vert", "frag", "comp", "geom"
    std::string text;
};
std::vector<EngineShaderText> blockProgramTexts();

} // namespace Zdk::PaintEngine
