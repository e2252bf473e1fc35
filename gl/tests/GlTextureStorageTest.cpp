#include "gl/base/GlCallRecorder.h"
#include "gl/base/GlTexture.h"
#include "gl/base/GlTexturePool.h"
#include "gl/tests/GlTestContext.h"

namespace Zdk {
namespace {

using Calls = std::vector<std::string>;

class GlTextureStorageTest : public Testing::GlContextTest {};

TEST(GlFormatInfoTest, InternalFormatsRoundTripThroughTheirTransferForm)
{
    struct Case {
        std::uint32_t internalFormat;
        std::uint32_t clientFormat;
        std::uint32_t bytesPerPixel;
    };
    for (const Case& c : std::vector<Case>{{GL_R8, GL_RED, 1},
                                           {GL_RG16F, GL_RG, 4},
                                           {GL_RGBA32UI, GL_RGBA_INTEGER, 16},
                                           {GL_SRGB8_ALPHA8, GL_RGBA, 4},
                                           {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, 4},
                                           {GL_RGBA16I, GL_RGBA_INTEGER, 8}}) {
        const GlFormatInfo info = glFormatInfo(c.internalFormat);
        EXPECT_EQ(info.clientFormat(), c.clientFormat) << c.internalFormat;
        EXPECT_EQ(info.bytesPerPixel(), c.bytesPerPixel) << c.internalFormat;
        EXPECT_EQ(info.internalFormat(), c.internalFormat);
    }
    EXPECT_EQ((GlFormatInfo{GL_UNSIGNED_BYTE, 3, 0}).internalFormat(), 0u);
    EXPECT_EQ((GlFormatInfo{GL_UNSIGNED_SHORT, 2, GlFormatSrgb}).internalFormat(), 0u);
    EXPECT_EQ(glFormatInfo(GL_RGB8), GlFormatInfo{});
    EXPECT_EQ((GlTextureDesc{100, 50, 0, GL_RGBA16F}).byteSize(), 40000u);
    EXPECT_EQ((GlTextureDesc{100, 50, 0, GL_R11F_G11F_B10F}).byteSize(), 20000u);
    EXPECT_EQ((GlTextureDesc{256, 64, GlTextureMipmapped, GL_RGBA8}).mipLevelCount(), 9);
    EXPECT_EQ((GlTextureDesc{1, 1, GlTextureMipmapped, GL_RGBA8}).mipLevelCount(), 1);
    EXPECT_EQ(singleChannelFormat(GL_RGBA16UI), std::uint32_t(GL_R16UI));
}

TEST_F(GlTextureStorageTest, MutableMipChainsSpecifyEveryLevelAndLevelZeroLast)
{
    std::uint32_t name = 0;
    gl().GenTextures(1, &name);
    const GlTextureDesc desc{5, 3, GlTextureMipmapped, GL_RGBA8};
    std::vector<std::uint8_t> pixels(5 * 3 * 4, 7);
    for (const bool withPixels : {false, true}) {
        GlCallRecorder recorder;
        allocateTexture2D(name, desc, withPixels ? pixels.data() : nullptr);
        const auto images = recorder.callsNamed({"glTexImage2D"});
        std::vector<std::string> levels;
        for (const auto& call : images)
            levels.push_back(call.substr(0, call.find(',', call.find(',') + 1)));
        const Calls expected = withPixels
            ? Calls{"glTexImage2D(3553, 0", "glTexImage2D(3553, 1", "glTexImage2D(3553, 2", "glTexImage2D(3553, 0"}
            : Calls{"glTexImage2D(3553, 1", "glTexImage2D(3553, 2", "glTexImage2D(3553, 0"};
        EXPECT_EQ(levels, expected);
        EXPECT_EQ(recorder.callsNamed({"glGenerateMipmap"}).size(), withPixels ? 1u : 0u);
    }
    gl().DeleteTextures(1, &name);
}

TEST_F(GlTextureStorageTest, ImmutableStorageAllocatesTheFullChainOnce)
{
    std::uint32_t name = 0;
    gl().GenTextures(1, &name);
    GlCallRecorder recorder;
    allocateTexture2D(name, {256, 64, GlTextureMipmapped | GlTextureImmutable, GL_RGBA8}, nullptr);
    EXPECT_EQ(recorder.callsNamed({"glTexStorage2D"}),
              Calls{glCall("glTexStorage2D", GL_TEXTURE_2D, 9, GL_RGBA8, 256, 64)});
    EXPECT_EQ(recorder.callsNamed({"glGenerateMipmap"}), Calls{}) << "no pixels, no mips to generate";
    std::uint32_t other = 0;
    gl().GenTextures(1, &other);
    recorder.clear();
    allocateTexture2D(other, {8, 8, GlTextureImmutable, GL_R8}, nullptr);
    EXPECT_EQ(recorder.take(), (Calls{glCall("glBindTexture", GL_TEXTURE_2D, other),
                                      glCall("glTexStorage2D", GL_TEXTURE_2D, 1, GL_R8, 8, 8),
                                      glCall("glTexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0),
                                      glCall("glBindTexture", GL_TEXTURE_2D, 0)}));
    gl().BindTexture(GL_TEXTURE_2D, other);
    EXPECT_EQ(describeBoundTexture2D(), (GlTextureDesc{8, 8, 0, GL_R8}));
    gl().BindTexture(GL_TEXTURE_2D, 0);
    const std::uint32_t names[] = {name, other};
    deleteTextureNames(names);
}

TEST_F(GlTextureStorageTest, SparseTexturesGiveTheirPagesBackOnlyWhenTheDriverHasThem)
{
    const GlTextureDesc sparse{256, 128, GlTextureImmutable | GlTextureSparse, GL_RGBA8};
    {
        // The driver lacks sparse textures: releasing one makes no page call.
        ASSERT_EQ(gl().TexPageCommitmentARB == nullptr, !gl().sparseTexture);
        if (!gl().sparseTexture) {
            GlTexturePool pool(1 << 30);
            GlCallRecorder recorder;
            pool.release({7, sparse});
            EXPECT_EQ(recorder.callsNamed({"glTexPageCommitmentARB"}), Calls{});
            EXPECT_EQ(sparsePageSize(GL_RGBA8), (std::pair<std::int32_t, std::int32_t>{0, 0}));
        }
    }
    // A driver that has them (recorded, not run): level 0 is decommitted whole.
    GlCallRecorder recorder(false);
    GlTexturePool pool(1 << 30);
    pool.release({7, sparse});
    EXPECT_EQ(recorder.callsNamed({"glActiveTexture", "glBindTexture", "glTexPageCommitmentARB"}),
              (Calls{glCall("glActiveTexture", GL_TEXTURE0), glCall("glBindTexture", GL_TEXTURE_2D, 7),
                     glCall("glTexPageCommitmentARB", GL_TEXTURE_2D, 0, 0, 0, 0, 256, 128, 1, GLboolean(GL_FALSE)),
                     glCall("glBindTexture", GL_TEXTURE_2D, 0)}));
}

TEST(GlTexturePoolSizeClassTest, ClassesCoverPowersOfTwoAndHugeSizes)
{
    EXPECT_EQ(GlTexturePool::sizeClass(1), 0u);
    EXPECT_EQ(GlTexturePool::sizeClass(8192), 0u);
    EXPECT_EQ(GlTexturePool::sizeClass(8193), 1u);
    EXPECT_EQ(GlTexturePool::sizeClass(16384), 1u);
    EXPECT_EQ(GlTexturePool::sizeClass(std::uint64_t(512) << 20), 16u);
    EXPECT_EQ(GlTexturePool::sizeClass((std::uint64_t(512) << 20) + 1), 17u);
    // A 64-bit size beyond 4 GiB stays in the largest class instead of
    // wrapping into a small one.
    EXPECT_EQ(GlTexturePool::sizeClass((std::uint64_t(4) << 30) + 4096), 17u);
}

class GlTexturePoolTest : public Testing::GlContextTest {
protected:
    GlTexture fresh(GlTexturePool& pool, const GlTextureDesc& desc)
    {
        auto [name, reused] = pool.acquire(desc);
        GlTexture texture{name, desc};
        if (!reused)
            texture.allocate(nullptr);
        return texture;
    }
};

TEST_F(GlTexturePoolTest, ReleasedTextureComesBackForAnEqualDescriptionWithoutGlCalls)
{
    GlTexturePool pool(1 << 20);
    const GlTextureDesc desc{16, 16, GlTextureImmutable, GL_RGBA8};
    GlCallRecorder recorder;
    const GlTexture first = fresh(pool, desc);
    EXPECT_EQ(recorder.callsNamed({"glCreateTextures", "glGenTextures"}).size(), 1u);
    EXPECT_EQ(pool.stockLeft(), 63u);
    pool.release(first);
    recorder.clear();
    auto [name, reused] = pool.acquire(desc);
    EXPECT_EQ(name, first.name);
    EXPECT_TRUE(reused);
    EXPECT_EQ(recorder.take(), Calls{});
    pool.release({name, desc});
    auto [other, otherReused] = pool.acquire({16, 16, GlTextureImmutable | GlTextureMipmapped, GL_RGBA8});
    EXPECT_FALSE(otherReused) << "a description differing only in its flags is another texture";
    EXPECT_NE(other, first.name);
    gl().DeleteTextures(1, &other);
}

TEST_F(GlTexturePoolTest, TheFourthReleaseAgesTheFirstIntoItsSizeClassAndInvalidatesIt)
{
    GlTexturePool pool(1 << 24);
    const GlTextureDesc desc{32, 32, GlTextureImmutable | GlTextureMipmapped, GL_RGBA8};
    std::vector<GlTexture> textures;
    for (int i = 0; i < 4; ++i)
        textures.push_back(fresh(pool, desc));
    GlCallRecorder recorder;
    for (int i = 0; i < 3; ++i)
        pool.release(textures[i]);
    EXPECT_EQ(recorder.take(), Calls{});
    pool.release(textures[3]);
    Calls expected;
    for (int level = 0; level < 6; ++level)
        expected.push_back(glCall("glInvalidateTexImage", textures[0].name, level));
    EXPECT_EQ(recorder.take(), expected);
    EXPECT_EQ(pool.recentCount(), 3u);
    EXPECT_EQ(pool.classSize(GlTexturePool::sizeClass(desc.byteSize())), 1u);
}

TEST_F(GlTexturePoolTest, ZeroBudgetDeletesEveryReleasedTexture)
{
    GlTexturePool pool(0);
    const GlTexture texture = fresh(pool, {8, 8, GlTextureImmutable, GL_R8});
    GlCallRecorder recorder;
    pool.release(texture);
    EXPECT_EQ(recorder.callsNamed({"glDeleteTextures"}).size(), 1u);
    EXPECT_EQ(pool.pooledBytes(), 0u);
    EXPECT_EQ(pool.recentCount(), 0u);
}

TEST_F(GlTexturePoolTest, EvictionWeighsAgeByTheRankOfTheSizeClass)
{
    // Twelve releases: the small texture first (age 12 at the end, weight 1),
    // the large one at tick t (age 12 - t, weight 2 as the second non-empty
    // class). t = 6 ties at 12 and the smaller class loses; t = 5 scores the
    // large class 14 and it loses.
    for (const int largeTick : {6, 5}) {
        SCOPED_TRACE(largeTick);
        GlTexturePool pool(std::uint64_t(1) << 30);
        const GlTexture small = fresh(pool, {8, 8, GlTextureImmutable, GL_R8});          // class 0
        const GlTexture large = fresh(pool, {128, 128, GlTextureImmutable, GL_RGBA8});   // class 3
        std::vector<GlTexture> fillers;
        for (int i = 0; i < 10; ++i)
            fillers.push_back(fresh(pool, {4, 4, GlTextureImmutable, GL_RG8})); // class 0, younger
        std::size_t next = 0;
        for (int tick = 0; tick < 12; ++tick) {
            if (tick == 0)
                pool.release(small);
            else if (tick == largeTick)
                pool.release(large);
            else
                pool.release(fillers[next++]);
        }
        ASSERT_EQ(pool.classSize(3), 1u);
        GlCallRecorder recorder;
        pool.setBudget(pool.pooledBytes() - 1);
        EXPECT_EQ(recorder.callsNamed({"glDeleteTextures"}).size(), 1u);
        EXPECT_EQ(pool.classSize(3), largeTick == 6 ? 1u : 0u);
    }
}

TEST_F(GlTexturePoolTest, DestructionDeletesUnusedStockNamesOneByOne)
{
    auto pool = std::make_unique<GlTexturePool>(1 << 20);
    std::vector<std::uint32_t> taken;
    for (int i = 0; i < 54; ++i)
        taken.push_back(pool->acquire({4, 4, GlTextureImmutable, GL_R8}).first);
    GlCallRecorder recorder;
    pool.reset();
    EXPECT_EQ(recorder.callsNamed({"glDeleteTextures"}).size(), 10u);
    recorder.clear();
    deleteTextureNames(taken);
}

} // namespace
} // namespace Zdk
