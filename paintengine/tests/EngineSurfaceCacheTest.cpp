#include "paintengine/surfaces/EngineBlockLayout.h"
#include "paintengine/surfaces/EngineBlockPrograms.h"
#include "paintengine/tests/EngineGpuTestFixture.h"

#include <gtest/gtest.h>

namespace Zdk::PaintEngine::Testing {
namespace {

class EngineSurfaceCacheTest : public EngineGpuTest {
protected:
    // Storage given from outside (flag 1) is never cropped by packing.
    EngineSurfaceRef surfaceWith(NYLpp::Texture texture, std::uint32_t flags = 1)
    {
        EngineSurfaceRef s = cache().takeFree();
        const auto size = texture.size();
        s->adoptTexture(std::move(texture), EngineRect::ofSize(std::int32_t(size[0]), std::int32_t(size[1])), flags,
                        {std::int32_t(size[0]), std::int32_t(size[1])});
        return s;
    }
    // The state map of a texture analysed on one of the two paths.
    std::vector<std::uint32_t> analyse(const NYLpp::Texture& source, const EngineBlockGrid& grid, bool compute)
    {
        NYLpp::Texture out = gpu->queue().takeAnalysisTexture();
        out.clear(NYLpp::ClearColor(std::array<std::uint32_t, 4>{0xDEADu, 0, 0, 0}));
        analyseBlocks(resources(), out, source, {0, 0}, grid, compute);
        std::vector<std::uint32_t> words(8 * 128);
        out.readInto(out.wholeLevel(0), words.data(), 8 * 4);
        std::vector<std::uint32_t> map;
        for (std::uint32_t y = 0; y < grid.height; ++y) {
            for (std::uint32_t i = 0; i < grid.wordsPerRow(); ++i)
                map.push_back(words[y * 8 + i]);
        }
        return map;
    }
};

TEST_F(EngineSurfaceCacheTest, BlockAnalysisAgreesOnBothPaths)
{
    // 17 x 2 blocks of 16 pixels: block 0 zero, 1 one, 2 uniform, 3 varying, others zero.
    const std::uint32_t w = 17 * 16, h = 32;
    std::vector<std::uint8_t> bytes(w * h * 4, 0);
    for (std::uint32_t y = 0; y < 16; ++y) {
        for (std::uint32_t x = 16; x < 48; ++x) {
            for (int c = 0; c < 4; ++c)
                bytes[(y * w + x) * 4 + c] = x < 32 ? 255 : 128;
        }
    }
    bytes[(5 * w + 50) * 4] = 9;
    NYLpp::Texture source = texture(w, h, NYLpp::FormatRGBA8, bytes);
    const EngineBlockGrid grid{0, 0, 17, 2, 4};
    const std::vector<std::uint32_t> expected{0x0E4u, 0u, 0u, 0u};
    EXPECT_EQ(analyse(source, grid, true), expected);
    EXPECT_EQ(analyse(source, grid, false), expected);
}

TEST_F(EngineSurfaceCacheTest, PackedSurfacesUnpackBitExact)
{
    for (bool compute : {true, false}) {
        SCOPED_TRACE(compute);
        resources().deviceFlag = compute;
        const auto bytes = pattern(256, 256, 40, 70, 100, 120, 0, 7);
        EngineSurfaceRef s = surfaceWith(texture(256, 256, NYLpp::FormatRGBA8, bytes));
        ASSERT_TRUE(s->canPack());
        s->startPack();
        drainReadbacks();
        ASSERT_EQ(s->state(), EngineCachedSurface::BlockLayoutStorage);
        EXPECT_LT(s->gpuBytes(), 256u * 256 * 4);
        s->acquire();
        EXPECT_EQ(s->state(), EngineCachedSurface::TextureStorage);
        EXPECT_EQ(s->bounds(), (EngineRect{0, 0, 256, 256})); // storage given from outside keeps its extent
        EXPECT_EQ(read(s->texture()), bytes);
        s->release();
    }
}

TEST_F(EngineSurfaceCacheTest, PackingCropsASurfaceToItsContentOrDropsAnEmptyOne)
{
    const auto bytes = pattern(256, 256, 40, 70, 100, 120, 0, 9);
    EngineSurfaceRef s = surfaceWith(texture(256, 256, NYLpp::FormatRGBA8, bytes), 0);
    s->startPack();
    drainReadbacks();
    EXPECT_EQ(s->bounds(), (EngineRect{32, 64, 112, 128})); // whole blocks of 16 around the content
    EngineSurfacePin pin(s.get());
    const auto inside = read(s->texture());
    for (std::uint32_t y = 0; y < 64; ++y) {
        for (std::uint32_t x = 0; x < 80; ++x) {
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(inside[(y * 80 + x) * 4 + c], bytes[((y + 64) * 256 + x + 32) * 4 + c]) << x << "," << y;
        }
    }
    EngineSurfaceRef empty = surfaceWith(texture(256, 256, NYLpp::FormatRGBA8, pattern(256, 256, 0, 0, 0, 0, 0, 0)), 0);
    empty->startPack();
    drainReadbacks();
    EXPECT_EQ(empty->state(), EngineCachedSurface::NoStorage);
    EXPECT_EQ(gpu->queue().pendingBytes(), 0u);
}

TEST_F(EngineSurfaceCacheTest, UnderTheBudgetSurfacesPackEvictAndRestoreBitExact)
{
    cache().setBudget(4u << 20);
    std::vector<std::vector<std::uint8_t>> contents;
    std::vector<EngineSurfaceRef> surfaces;
    for (std::uint32_t i = 0; i < 10; ++i) {
        // Half of them compress and pack well, half are random noise.
        contents.push_back(i % 2 ? pattern(512, 512, 0, 0, 512, 512, 0, i)
                                 : pattern(512, 512, 100, 100, 160, 140, std::uint8_t(20 * i), i));
        surfaces.push_back(surfaceWith(texture(512, 512, NYLpp::FormatRGBA8, contents.back())));
        drainReadbacks();
    }
    EXPECT_LE(cache().gpuBytes(), 4u << 20);
    int evicted = 0, packed = 0;
    for (const auto& s : surfaces) {
        evicted += s->state() == EngineCachedSurface::Evicted;
        packed += s->state() == EngineCachedSurface::BlockLayoutStorage;
    }
    EXPECT_GT(evicted, 0);
    EXPECT_GT(packed, 0);
    EXPECT_GT(cache().cpuStoredBytes(), 0u);
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        SCOPED_TRACE(i);
        EngineSurfacePin pin(surfaces[i].get());
        ASSERT_EQ(surfaces[i]->state(), EngineCachedSurface::TextureStorage);
        EXPECT_EQ(read(surfaces[i]->texture()), contents[i]);
    }
}

TEST_F(EngineSurfaceCacheTest, EvictionCompressesWhatShrinksAndKeepsNoiseRaw)
{
    cache().setBudget(64u << 20);
    const auto flat = pattern(256, 256, 0, 0, 0, 0, 77, 0);
    const auto noise = pattern(256, 256, 0, 0, 256, 256, 0, 5);
    EngineSurfaceRef a = surfaceWith(texture(256, 256, NYLpp::FormatRGBA8, flat));
    EngineSurfaceRef b = surfaceWith(texture(256, 256, NYLpp::FormatRGBA8, noise));
    a->setFlag(EngineCachedSurface::NotPackable, true);
    b->setFlag(EngineCachedSurface::NotPackable, true);
    cache().setBudget(0);
    drainReadbacks();
    ASSERT_EQ(a->state(), EngineCachedSurface::Evicted);
    EXPECT_EQ(a->cpuCopy().kind(), CompressionKind::Lz4);
    EXPECT_LT(a->cpuCopy().bytes().size(), flat.size());
    EXPECT_EQ(b->cpuCopy().kind(), CompressionKind::None);
    EXPECT_EQ(cache().cpuRawBytes(), 2 * flat.size());
    cache().setBudget(64u << 20);
    for (auto [s, bytes] : {std::pair{a.get(), &flat}, std::pair{b.get(), &noise}}) {
        EngineSurfacePin pin(s);
        EXPECT_EQ(read(s->texture()), *bytes);
    }
    EXPECT_EQ(cache().cpuRawBytes(), 0u);
}

TEST_F(EngineSurfaceCacheTest, ListsAgeAndSurfacesAreReused)
{
    EngineSurfaceRef a = cache().takeFree();
    EngineSurfaceRef b = cache().takeFree();
    EngineCachedSurface* first = a.get();
    cache().ageLists();
    EXPECT_TRUE(cache().list(1).empty());
    EXPECT_EQ(&cache().list(7).front(), b.get()); // list 1's order kept
    a.reset(); // no storage: straight to the free list
    EXPECT_EQ(&cache().freeList().front(), first);
    EXPECT_EQ(cache().takeFree().get(), first);

    // Released outside a pass, a surface with storage waits as an orphan
    // until the next pass begins; inside a pass it is emptied at once.
    EngineSurfaceRef s = surfaceWith(texture(32, 32, NYLpp::FormatRGBA8, pattern(32, 32, 0, 0, 0, 0, 1, 0)));
    EngineCachedSurface* held = s.get();
    s.reset();
    EXPECT_EQ(held->state(), EngineCachedSurface::TextureStorage);
    EXPECT_EQ(&cache().orphans().front(), held);
    {
        EngineSurfaceCache::RenderPassScope scope(cache());
        EXPECT_EQ(held->state(), EngineCachedSurface::NoStorage);
        EngineSurfaceRef t = surfaceWith(texture(32, 32, NYLpp::FormatRGBA8, pattern(32, 32, 0, 0, 0, 0, 1, 0)));
        EngineCachedSurface* inPass = t.get();
        t.reset();
        EXPECT_EQ(inPass->state(), EngineCachedSurface::NoStorage);
    }
    EXPECT_EQ(cache().gpuBytes(), 0u);
}

TEST_F(EngineSurfaceCacheTest, ARaisedBudgetNeverEvictsAndAZeroBudgetEvictsEverything)
{
    cache().setBudget(64u << 20);
    EngineSurfaceRef s = surfaceWith(texture(256, 256, NYLpp::FormatRGBA8, pattern(256, 256, 0, 0, 256, 256, 0, 3)));
    EngineSurfaceRef pinned = surfaceWith(texture(64, 64, NYLpp::FormatRGBA8, pattern(64, 64, 0, 0, 64, 64, 0, 4)));
    pinned->acquire();
    cache().setBudget(128u << 20);
    EXPECT_EQ(s->state(), EngineCachedSurface::TextureStorage);
    cache().setBudget(0);
    drainReadbacks();
    EXPECT_EQ(s->state(), EngineCachedSurface::Evicted);
    EXPECT_EQ(pinned->state(), EngineCachedSurface::TextureStorage);
    pinned->release();
}

} // namespace
} // namespace Zdk::PaintEngine::Testing
