#pragma once
// Packed storage of a surface in square blocks. The surface's bounds are cut
// into blocks of 16, 32 or 64 pixels (a grid of at most 128 x 128); a block
// content map says per block whether it is all zero (0), all one (1), of one
// other value (2) or varying (3). Blocks of one value cost one texel of the
// atlas, varying blocks a slot of block-size pixels; a layout texture of one
// 16-bit code per block says where each block lives:
//   bits 0-7 atlas column, bits 8-14 atlas row, bit 15 block slot
//   (otherwise a single atlas texel); codes 0 and 1 are the shared texels
//   holding 0 and 1.0.
#include "paintengine/graph/EngineRect.h"

#include "gl/nylpp/Texture.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Zdk::NYLpp {
class ThreadLocalStorage;
}

namespace Zdk::PaintEngine {

// The atlas part of a block layout: the codes (until uploaded) and the shape.
struct AtlasLayout {
    std::vector<std::uint16_t> codes;
    std::uint32_t stride = 0; // codes per row: the grid width rounded up to even
    // Bits 0-9 width in slots, 10-19 height in slots, 20-31 single-texel slots.
    std::uint32_t shape = 0;

    std::uint32_t width() const { return shape & 0x3FF; }
    std::uint32_t height() const { return (shape >> 10) & 0x3FF; }
    std::uint32_t singleTexelSlots() const { return shape >> 20; }
    bool hasCodes() const { return !codes.empty(); }
};

class EngineBlockLayout {
public:
    static constexpr std::uint32_t maxGridSide = 128;
    static constexpr std::uint32_t mapWords = maxGridSide * maxGridSide / 16;

    // A layout of the blocks that cover `bounds` of a surface whose larger
    // nominal side picks the block size.
    EngineBlockLayout(std::int32_t nominalWidth, std::int32_t nominalHeight, const EngineRect& bounds);

    // 4 up to 2048 pixels, 5 up to 4096, else 6.
    static std::int32_t blockSizeExponentFor(std::int32_t width, std::int32_t height);
    // The blocks a pixel rectangle touches (rounded outwards).
    static EngineBlockRect blocksFromRect(const EngineRect& rect, std::int32_t exponent);

    // Decides on the atlas after the analysis: returns the block rectangle of
    // the non-zero blocks; keeps no atlas layout when the varying blocks
    // cover three quarters of the pixels or more, and frees it again when the
    // atlas itself would.
    EngineBlockRect allocate(std::uint32_t pixelCount, NYLpp::PixelFormat format);
    // A layout of constant content: every block 1 (state 1) or 2 (state 2).
    void setConstantContent(std::int32_t state);
    // Creates or updates the layout texture from the codes and frees them.
    void uploadLayout(NYLpp::ThreadLocalStorage& storage);
    // The draw index (row-major over the rectangle) of the first block of
    // code 0 and of code 1 in a block rectangle of the grid; -1 when none.
    std::pair<std::int32_t, std::int32_t> defaultIndices(const EngineBlockRect& blocks) const;
    std::uint32_t blockState(std::uint32_t x, std::uint32_t y) const;
    void setBlockState(std::uint32_t x, std::uint32_t y, std::uint32_t state);

    std::int32_t blockSizeExponent() const { return exponent_; }
    std::int32_t blockSize() const { return 1 << exponent_; }
    std::int32_t originX() const { return originX_; }
    std::int32_t originY() const { return originY_; }
    std::uint32_t gridWidth() const { return gridWidth_; }
    std::uint32_t gridHeight() const { return gridHeight_; }
    std::uint32_t wordsPerRow() const { return (gridWidth_ + 15) / 16; }
    // Grid rectangle in blocks.
    EngineBlockRect gridRect() const
    {
        return {std::uint32_t(originX_), std::uint32_t(originY_), std::uint32_t(originX_) + gridWidth_,
                std::uint32_t(originY_) + gridHeight_};
    }
    std::array<std::int32_t, 2> nominalSize() const { return nominal_; }
    std::uint32_t* contentMap() { return map_.data(); }
    const std::uint32_t* contentMap() const { return map_.data(); }
    AtlasLayout& atlas() { return atlas_; }
    const AtlasLayout& atlas() const { return atlas_; }
    bool hasAtlasLayout() const { return atlas_.shape != 0; }
    // Atlas size in pixels.
    std::array<std::uint32_t, 2> atlasPixelSize() const
    {
        return {atlas_.width() << exponent_, atlas_.height() << exponent_};
    }
    void dropAtlasLayout() { atlas_ = {}; }

    NYLpp::Texture layoutTexture;
    NYLpp::Texture atlasTexture;
    bool atlasEvicted = false;

private:
    std::array<std::int32_t, 2> nominal_;
    std::int32_t exponent_;
    std::int32_t originX_ = 0;
    std::int32_t originY_ = 0;
    std::uint32_t gridWidth_ = 0;
    std::uint32_t gridHeight_ = 0;
    std::array<std::uint32_t, mapWords> map_{};
    AtlasLayout atlas_;
};

// The atlas arithmetic of block layouts, on the CPU.
namespace AtlasLayouts {

// The numbers of varying (3) and uniform (2) blocks of a map of W x H blocks.
std::pair<std::uint32_t, std::uint32_t> countBlocks(const std::uint32_t* map, std::uint32_t width, std::uint32_t height);
// The atlas size in slots for k slots of block size 2^s in a format.
std::pair<std::uint32_t, std::uint32_t> atlasShape(std::uint32_t slots, std::int32_t exponent, NYLpp::PixelFormat format);
// Fills the codes and the shape; returns the rectangle of the non-zero blocks.
EngineBlockRect buildCodes(AtlasLayout& atlas, const std::uint32_t* map, std::uint32_t width, std::uint32_t height,
                           std::int32_t exponent, NYLpp::PixelFormat format, std::uint32_t varying,
                           std::uint32_t uniform);
void fillConstant(AtlasLayout& atlas, std::uint32_t width, std::uint32_t height, std::int32_t state);
// The best atlas width for k slots (1 to 16384) at an alignment class (0 to 8).
std::uint8_t tableWidth(std::uint32_t alignmentClass, std::uint32_t slots);

} // namespace AtlasLayouts

} // namespace Zdk::PaintEngine
