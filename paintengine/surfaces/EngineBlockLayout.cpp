#include "paintengine/surfaces/EngineBlockLayout.h"

#include "gl/nylpp/PixelFormat.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <algorithm>
#include <bit>
#include <mutex>

namespace Zdk::PaintEngine {
namespace AtlasLayouts {
namespace {

constexpr std::uint32_t maxSlots = 16384;
constexpr std::uint32_t classCount = 9;

struct ShapeTable {
    std::vector<std::uint8_t> widths; // [class][k - 1]

    ShapeTable() : widths(std::size_t(classCount) * maxSlots)
    {
        for (std::uint32_t j = 0; j < classCount; ++j) {
            const std::uint32_t a = 1u << ((j + 1) / 2);
            const std::uint32_t c = 1u << (j / 2);
            for (std::uint32_t k = 1; k <= maxSlots; ++k) {
                std::uint32_t best = 0;
                std::uint64_t bestCost = ~std::uint64_t(0);
                std::uint64_t bestWaste = ~std::uint64_t(0);
                for (std::uint32_t w = (k + 127) / 128; w <= 128; ++w) {
                    const std::uint32_t h = (k + w - 1) / w;
                    if (h > 128)
                        continue;
                    const std::uint64_t cost = std::uint64_t((h + c - 1) / c * c) * ((w + a - 1) / a * a) - k;
                    const std::uint64_t waste = std::uint64_t(w) * h - k;
                    if (cost < bestCost || (cost == bestCost && waste <= bestWaste)) {
                        best = w;
                        bestCost = cost;
                        bestWaste = waste;
                    }
                }
                widths[std::size_t(j) * maxSlots + (k - 1)] = std::uint8_t(best);
            }
        }
    }
};

const ShapeTable& shapeTable()
{
    static const ShapeTable table;
    return table;
}

std::uint32_t floorLog2(std::uint32_t v)
{
    return v ? std::uint32_t(std::bit_width(v)) - 1 : 0;
}

} // namespace

std::uint8_t tableWidth(std::uint32_t alignmentClass, std::uint32_t slots)
{
    return shapeTable().widths[std::size_t(std::min(alignmentClass, classCount - 1)) * maxSlots +
                               (std::clamp(slots, 1u, maxSlots) - 1)];
}

std::pair<std::uint32_t, std::uint32_t> countBlocks(const std::uint32_t* map, std::uint32_t width, std::uint32_t height)
{
    const std::size_t words = std::size_t((width + 15) / 16) * height;
    std::uint32_t varying = 0, uniform = 0;
    for (std::size_t i = 0; i < words; ++i) {
        const std::uint32_t w = map[i];
        varying += std::uint32_t(std::popcount(w & (w >> 1) & 0x55555555u));
        uniform += std::uint32_t(std::popcount((w >> 1) & ~w & 0x55555555u));
    }
    return {varying, uniform};
}

std::pair<std::uint32_t, std::uint32_t> atlasShape(std::uint32_t slots, std::int32_t exponent, NYLpp::PixelFormat format)
{
    const std::uint32_t bytes = std::max(1u, NYLpp::bytesPerPixel(format));
    const std::int32_t j = std::clamp(16 - 2 * exponent - std::int32_t(floorLog2(bytes)), 0, std::int32_t(classCount) - 1);
    const std::uint32_t width = tableWidth(std::uint32_t(j), slots);
    return {width, (std::clamp(slots, 1u, maxSlots) + width - 1) / width};
}

EngineBlockRect buildCodes(AtlasLayout& atlas, const std::uint32_t* map, std::uint32_t width, std::uint32_t height,
                           std::int32_t exponent, NYLpp::PixelFormat format, std::uint32_t varying, std::uint32_t uniform)
{
    atlas.codes.clear();
    const std::uint32_t z = 1u << exponent;
    const std::uint32_t singleSlots = (uniform + 2 + z * z - 1) / (z * z);
    const std::uint32_t bandWidth = 256 / z;
    const std::uint32_t fullRows = singleSlots / bandWidth;
    const std::uint32_t rest = singleSlots % bandWidth;
    const std::uint32_t bandRows = fullRows + (rest > 0 ? 1 : 0);
    const std::uint32_t minWidth = fullRows > 0 ? bandWidth : rest;
    const std::uint32_t total = varying + singleSlots;
    const auto [w0, h0] = atlasShape(total, exponent, format);
    std::uint32_t atlasWidth = w0, atlasHeight = h0;
    if (w0 < minWidth) {
        atlasWidth = minWidth;
        atlasHeight = std::max((total + minWidth - 1) / minWidth, bandRows);
    } else if (h0 < bandRows) {
        atlasHeight = bandRows;
        atlasWidth = std::max((total + bandRows - 1) / bandRows, minWidth);
    }
    atlas.shape = atlasWidth | (atlasHeight << 10) | (singleSlots << 20);
    atlas.stride = (width + 1) & ~1u;
    const std::size_t codeCount = (std::size_t(atlas.stride) * height + 7) / 8 * 8;
    atlas.codes.assign(codeCount, 0);

    const std::uint32_t wordsPerRow = (width + 15) / 16;
    EngineBlockRect content = EngineBlockRect::empty();
    if (varying == 0 && uniform == 0 &&
        std::all_of(map, map + std::size_t(wordsPerRow) * height, [](std::uint32_t w) { return w == 0; }))
        return content;

    std::uint32_t p, q;
    if (minWidth != atlasWidth) {
        p = minWidth;
        q = 0;
    } else if (rest == atlasWidth) {
        p = 0;
        q = 1;
    } else {
        p = rest;
        q = fullRows;
    }
    std::uint32_t u = 0, v = 0, t = 2;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t state = (map[std::size_t(y) * wordsPerRow + x / 16] >> (2 * (x % 16))) & 3u;
            std::uint16_t code = 0;
            switch (state) {
            case 0:
                code = 0;
                break;
            case 1:
                code = 1;
                break;
            case 2:
                code = std::uint16_t((u * z + t % z) | ((v * z + t / z) << 8));
                if (++t == z * z) {
                    t = 0;
                    if (++u == minWidth) {
                        u = 0;
                        ++v;
                    }
                }
                break;
            default:
                code = std::uint16_t(p | ((q | 0x80u) << 8));
                if (++p == atlasWidth) {
                    ++q;
                    p = (q == fullRows && q < bandRows) ? rest : (q < bandRows ? minWidth : 0);
                }
                break;
            }
            atlas.codes[std::size_t(y) * atlas.stride + x] = code;
            if (state != 0) {
                content.x0 = std::min(content.x0, x);
                content.y0 = std::min(content.y0, y);
                content.x1 = std::max(content.x1, x + 1);
                content.y1 = y + 1;
            }
        }
    }
    return content;
}

void fillConstant(AtlasLayout& atlas, std::uint32_t width, std::uint32_t height, std::int32_t state)
{
    atlas.codes.clear();
    atlas.shape = 0x100401;
    atlas.stride = (width + 1) & ~1u;
    const std::size_t codeCount = (std::size_t(atlas.stride) * height + 7) / 8 * 8;
    atlas.codes.assign(codeCount, std::uint16_t(state == 1 ? 1 : 2));
}

} // namespace AtlasLayouts

std::int32_t EngineBlockLayout::blockSizeExponentFor(std::int32_t width, std::int32_t height)
{
    const std::int32_t m = std::max(width, height);
    return m <= 2048 ? 4 : (m <= 4096 ? 5 : 6);
}

EngineBlockRect EngineBlockLayout::blocksFromRect(const EngineRect& rect, std::int32_t exponent)
{
    if (rect.isEmpty())
        return EngineBlockRect::empty();
    const std::int32_t round = (1 << exponent) - 1;
    return {std::uint32_t(std::max(rect.x0, 0) >> exponent), std::uint32_t(std::max(rect.y0, 0) >> exponent),
            std::uint32_t((std::max(rect.x1, 0) + round) >> exponent),
            std::uint32_t((std::max(rect.y1, 0) + round) >> exponent)};
}

EngineBlockLayout::EngineBlockLayout(std::int32_t nominalWidth, std::int32_t nominalHeight, const EngineRect& bounds)
    : nominal_{nominalWidth, nominalHeight}, exponent_(blockSizeExponentFor(nominalWidth, nominalHeight))
{
    const EngineBlockRect blocks = blocksFromRect(bounds, exponent_);
    if (!blocks.isEmpty()) {
        originX_ = std::int32_t(blocks.x0);
        originY_ = std::int32_t(blocks.y0);
        gridWidth_ = std::min(blocks.width(), maxGridSide);
        gridHeight_ = std::min(blocks.height(), maxGridSide);
    }
}

EngineBlockRect EngineBlockLayout::allocate(std::uint32_t pixelCount, NYLpp::PixelFormat format)
{
    const auto [varying, uniform] = AtlasLayouts::countBlocks(map_.data(), gridWidth_, gridHeight_);
    const std::uint64_t blockArea = std::uint64_t(blockSize()) * blockSize();
    const std::uint64_t threshold = std::uint64_t(pixelCount) * 3 / 4;
    if (varying * blockArea >= threshold) {
        atlas_ = {};
        return EngineBlockRect::empty();
    }
    const EngineBlockRect content = AtlasLayouts::buildCodes(atlas_, map_.data(), gridWidth_, gridHeight_, exponent_,
                                                             format, varying, uniform);
    if (std::uint64_t(atlas_.width()) * atlas_.height() * blockArea >= threshold)
        atlas_ = {};
    return content;
}

void EngineBlockLayout::setConstantContent(std::int32_t state)
{
    const std::uint32_t pattern = state == 1 ? 0x55555555u : 0xAAAAAAAAu;
    const std::uint32_t words = wordsPerRow();
    for (std::uint32_t y = 0; y < gridHeight_; ++y) {
        for (std::uint32_t i = 0; i < words; ++i) {
            std::uint32_t w = pattern;
            const std::uint32_t blocksInWord = std::min(16u, gridWidth_ - i * 16);
            if (blocksInWord < 16)
                w &= (1u << (2 * blocksInWord)) - 1;
            map_[std::size_t(y) * words + i] = w;
        }
    }
    AtlasLayouts::fillConstant(atlas_, gridWidth_, gridHeight_, state);
}

void EngineBlockLayout::uploadLayout(NYLpp::ThreadLocalStorage& storage)
{
    if (!atlas_.hasCodes())
        return;
    const auto size = layoutTexture.isEmpty() ? std::array<std::uint32_t, 2>{0, 0} : layoutTexture.size();
    if (size[0] != gridWidth_ || size[1] != gridHeight_)
        layoutTexture = NYLpp::Texture(storage, NYLpp::Texture2DDesc{gridWidth_, gridHeight_, 0, 41});
    layoutTexture.uploadFromMemory(atlas_.codes.data(), std::uint64_t(atlas_.stride) * 2);
    atlas_.codes = {};
}

std::uint32_t EngineBlockLayout::blockState(std::uint32_t x, std::uint32_t y) const
{
    return (map_[std::size_t(y) * wordsPerRow() + x / 16] >> (2 * (x % 16))) & 3u;
}

void EngineBlockLayout::setBlockState(std::uint32_t x, std::uint32_t y, std::uint32_t state)
{
    std::uint32_t& w = map_[std::size_t(y) * wordsPerRow() + x / 16];
    const std::uint32_t shift = 2 * (x % 16);
    w = (w & ~(3u << shift)) | ((state & 3u) << shift);
}

std::pair<std::int32_t, std::int32_t> EngineBlockLayout::defaultIndices(const EngineBlockRect& blocks) const
{
    std::int32_t zero = -1, one = -1;
    if (blocks.isEmpty())
        return {zero, one};
    std::int32_t index = 0;
    for (std::uint32_t y = blocks.y0; y < blocks.y1; ++y) {
        for (std::uint32_t x = blocks.x0; x < blocks.x1; ++x, ++index) {
            const std::uint32_t state = (x < gridWidth_ && y < gridHeight_) ? blockState(x, y) : 0u;
            if (state == 0 && zero < 0)
                zero = index;
            else if (state == 1 && one < 0)
                one = index;
            if (zero >= 0 && one >= 0)
                return {zero, one};
        }
    }
    return {zero, one};
}

} // namespace Zdk::PaintEngine
