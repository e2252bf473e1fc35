#include "zdkqt/image/GlyphAtlas.h"

#include <QFont>

#include <gtest/gtest.h>

#include <string_view>

using namespace Zdk;

namespace {

std::uint32_t inkInside(const GlyphAtlas& atlas, const Eigen::Vector4f& cell)
{
    const auto size = static_cast<float>(atlas.image.width());
    const auto x0 = static_cast<std::uint32_t>(cell[0] * size);
    const auto x1 = static_cast<std::uint32_t>(cell[2] * size);
    // v points up from the bottom row; image rows go down from the top.
    const auto y0 = static_cast<std::uint32_t>((1.0f - cell[3]) * size);
    const auto y1 = static_cast<std::uint32_t>((1.0f - cell[1]) * size);
    std::uint32_t ink = 0;
    for (std::uint32_t y = y0; y < y1; ++y)
        for (std::uint32_t x = x0; x < x1; ++x)
            ink += atlas.image.row(y)[x];
    return ink;
}

} // namespace

TEST(GlyphAtlasTest, EveryCharacterHasADistinctCellInsideTheAtlas)
{
    const GlyphAtlas atlas = buildGlyphAtlas(QFont());
    ASSERT_FALSE(atlas.isEmpty());
    EXPECT_EQ(atlas.image.format(), Surfaces::PF_LUM8);
    EXPECT_EQ(atlas.image.width(), atlas.image.height());
    EXPECT_GT(atlas.image.width(), 64u); // 96-point glyphs do not fit into 64 pixels
    const std::string_view characters(glyphAtlasCharacters);
    ASSERT_EQ(atlas.cells.size(), characters.size());

    const float pixel = 1.0f / static_cast<float>(atlas.image.width());
    for (std::size_t i = 0; i < characters.size(); ++i) {
        ASSERT_TRUE(atlas.cells.contains(characters[i]));
        const Eigen::Vector4f& a = atlas.cells.at(characters[i]);
        EXPECT_LT(a[0], a[2]);
        EXPECT_LT(a[1], a[3]);
        EXPECT_TRUE((a.array() >= 0.0f).all() && (a.array() <= 1.0f).all()) << characters[i];
        EXPECT_GT(inkInside(atlas, a), 0u) << "no ink for " << characters[i];
        for (std::size_t j = i + 1; j < characters.size(); ++j) {
            const Eigen::Vector4f& b = atlas.cells.at(characters[j]);
            // Neighbours share at most their one-pixel border line.
            const float overlapU = std::min(a[2], b[2]) - std::max(a[0], b[0]);
            const float overlapV = std::min(a[3], b[3]) - std::max(a[1], b[1]);
            EXPECT_FALSE(overlapU > pixel * 1.01f && overlapV > pixel * 1.01f)
                << characters[i] << " overlaps " << characters[j];
        }
    }
    EXPECT_EQ(atlas.cells.at('0')[0], 0.0f);
    EXPECT_EQ(atlas.cells.at('0')[1], 0.0f);
}

TEST(GlyphAtlasTest, TooSmallAnImageGivesTheEmptyAtlas)
{
    const GlyphAtlas atlas = renderGlyphAtlas(QFont(), 64, 64);
    EXPECT_TRUE(atlas.isEmpty());
    EXPECT_TRUE(atlas.cells.empty());
    EXPECT_TRUE(renderGlyphAtlas(QFont(), 0, 0).isEmpty());
}
