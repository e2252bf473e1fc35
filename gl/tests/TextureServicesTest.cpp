#include "gl/imageops/ChannelTransform.h"
#include "gl/imageops/ImageConversions.h"
#include "gl/nylpp/DefaultTextures.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderSourceCache.h"
#include "gl/nylpp/TextureCache.h"
#include "gl/nylpp/ThreadLocalComponents.h"
#include "gl/tests/GlStorageFixture.h"

#include <QTemporaryDir>

#include <cmath>
#include <thread>

namespace Zdk::NYLpp {
namespace {

using Surfaces::Surface;
using Surfaces::SurfaceLayout;

class TextureServicesTest : public Testing::GlStorageTest {
protected:
    std::vector<std::uint8_t> rgba8(Texture& t)
    {
        std::vector<std::uint8_t> bytes(std::size_t(t.size()[0]) * t.size()[1] * 4);
        t.readInto(t.wholeLevel(0), bytes.data());
        return bytes;
    }
};

TEST_F(TextureServicesTest, ColourTexturesPickTheirFormatFromTheirValues)
{
    struct Case {
        std::array<float, 4> colour;
        std::optional<std::uint8_t> type;
        PixelFormat format;
    };
    for (const Case& c : std::vector<Case>{{{1, 1, 1, 1}, std::nullopt, FormatRGBA8},
                                           {{0.5f, 0.5f, 1, 1}, std::nullopt, FormatRGBA16},
                                           {{-0.01f, 0, 0, 1}, std::nullopt, FormatRGBA32F},
                                           {{1, 1, 1, 1}, 2, FormatRGBA32F},
                                           {{0, 0, 0, 0}, 4, FormatRGBA8UInt}}) {
        Texture t = createColorTexture(storage(), c.colour, c.type);
        EXPECT_EQ(t.format(), c.format);
        EXPECT_EQ(t.size(), (std::array<std::uint32_t, 2>{16, 16}));
    }
    Texture half = createColorTexture(storage(), {0.5f, 0.5f, 1, 1});
    std::vector<std::uint16_t> values(16 * 16 * 4);
    half.readInto(half.wholeLevel(0), values.data());
    EXPECT_EQ(values[0], 32768);
    EXPECT_EQ(values[16 * 16 * 4 - 2], 65535);
}

TEST_F(TextureServicesTest, DefaultTexturesArePerThreadAndMadeOnce)
{
    const Texture& lod = defaultTexture(DefaultTextureKind::LodReference);
    EXPECT_EQ(&lod, &defaultTexture(DefaultTextureKind::LodReference));
    EXPECT_EQ(lod.levelCount(), 11u);
    EXPECT_TRUE(defaultTexture(DefaultTextureKind(7)).isEmpty());
    Texture& white = const_cast<Texture&>(defaultTexture(DefaultTextureKind::White));
    EXPECT_EQ(rgba8(white)[0], 255);
}

TEST_F(TextureServicesTest, CacheKeepsRecentTexturesAndFindsHeldOnesAgain)
{
    TexturesCache cache;
    cache.setBudget(3 * 16 * 16 * 4);
    int loads = 0;
    auto producer = [&](ThreadLocalStorage& s) {
        ++loads;
        return createColorTexture(s, {1, 0, 0, 1});
    };
    auto a = cache.fromTextureProducer(producer, 1);
    EXPECT_EQ(cache.fromTextureProducer(producer, 1), a);
    EXPECT_EQ(loads, 1);
    auto other = cache.fromTextureProducer([](ThreadLocalStorage&) -> Texture { ADD_FAILURE(); return {}; }, 1);
    EXPECT_EQ(other, a) << "an existing key never calls the new loader";
    cache.fromTextureProducer(producer, 2);
    cache.fromTextureProducer(producer, 3);
    cache.fromTextureProducer(producer, 4); // evicts key 1, still held by `a`
    EXPECT_EQ(loads, 4);
    EXPECT_EQ(cache.fromTextureProducer(producer, 1), a) << "found again through its weak reference";
    EXPECT_EQ(loads, 4);
    cache.setBudget(0);
    EXPECT_EQ(cache.recentCount(), 0u);
    EXPECT_EQ(cache.current(), 0u);

    int failures = 0;
    auto failing = [&](ThreadLocalStorage&) {
        ++failures;
        return Texture();
    };
    EXPECT_TRUE(cache.fromTextureProducer(failing, 9)->isEmpty());
    cache.fromTextureProducer(failing, 9);
    EXPECT_EQ(failures, 2) << "a failed load is tried again";
}

TEST_F(TextureServicesTest, SurfacesBecomeTexturesInRedFirstOrderAndUpsideDownOnRequest)
{
    SurfaceLayout layout(2, 2, Surfaces::PF_BGRA8);
    Surface surface(layout, Surfaces::surfaceAlignment);
    const std::uint8_t texels[16] = {10, 20, 30, 255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 255};
    for (std::uint32_t y = 0; y < 2; ++y)
        std::memcpy(surface.row(y), texels + y * 8, 8);
    Texture t = textureFromSurface(storage(), surface, RequestFlipVertically);
    ASSERT_EQ(t.format(), FormatRGBA8);
    const auto bytes = rgba8(t);
    EXPECT_EQ((std::array<int, 3>{bytes[8], bytes[9], bytes[10]}), (std::array<int, 3>{30, 20, 10}))
        << "the first source row lands in the last texture row, red first";
    Texture srgb = textureFromSurface(storage(), surface, RequestSrgb);
    EXPECT_EQ(srgb.format(), FormatSrgb8Alpha8);

    const QImage image = imageBufferToQImage(surface);
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(0, 0), qRgba(30, 20, 10, 255));
    const Surface back = qImageToImageBuffer(image);
    EXPECT_EQ(back.format(), Surfaces::PF_BGRA8);
    EXPECT_EQ(std::memcmp(back.row(1), texels + 8, 8), 0);
    EXPECT_TRUE(imageBufferToQImage(Surface()).isNull());
}

TEST_F(TextureServicesTest, ChannelTransformsPackSourcesIntoChannels)
{
    Texture grey(storage(), Texture2DDesc{4, 4, 0, FormatR8});
    grey.clear(std::array<float, 4>{0.5f, 0, 0, 0});
    Texture colour = createColorTexture(storage(), {0.0031308f, 1.f, 0.f, 1.f});
    ChannelTransform expand;
    expand.source = &grey;
    expand.expandGrey = true;
    expand.writeMask = 1; // red only
    ChannelTransform encode;
    encode.source = &colour;
    encode.gammaModes = {0, -1, 0, 0};
    encode.writeMask = 2; // green only, sRGB-encoded
    const std::list<ChannelTransform> list{expand, encode};
    Texture packed = packChannelTransforms(storage(), list, FormatRGBA8, 2, 2, SamplerDesc(0, 2));
    ASSERT_EQ(packed.size(), (std::array<std::uint32_t, 2>{4, 4}));
    const auto bytes = rgba8(packed);
    EXPECT_NEAR(bytes[0], 128, 1);
    EXPECT_NEAR(bytes[1], 255, 1) << "1.0 stays 1.0 through the encoding";
    EXPECT_EQ(bytes[2], 0) << "an uncovered channel is cleared";
    EXPECT_EQ(bytes[3], 255) << "and alpha reads 1";
    EXPECT_TRUE(packChannelTransforms(storage(), {}, FormatRGBA8, 2, 2, SamplerDesc(0, 2)).isEmpty());
}

TEST(ShaderImportsTest, ImportsArePastedOnceAndMissingOnesDisappear)
{
    const std::string text = expandShaderImports("a\n  \timport lib-utils.glsl\r\nimport lib-utils.glsl\nimportx\nIMPORT y\nimport missing.glsl\nb");
    EXPECT_EQ(text.find("import"), text.rfind("importx")) << "only the ordinary lines keep the keyword";
    EXPECT_NE(text.find("vec4 linear2sRGB"), std::string::npos);
    EXPECT_EQ(text.find("vec4 linear2sRGB"), text.rfind("vec4 linear2sRGB")) << "pasted once";
    EXPECT_TRUE(text.starts_with("a\n"));
    EXPECT_TRUE(text.ends_with("b"));
}

TEST_F(TextureServicesTest, ShaderSourcesAreReadOncePerThreadFromCompiledInResourcesOnly)
{
    const SourcePiece first = shaderSource(QStringLiteral(":/linear2sRGB.frag.glsl"));
    EXPECT_GT(first.length, 100u);
    EXPECT_TRUE(first.isStatic);
    EXPECT_EQ(shaderSource(QStringLiteral(":/linear2sRGB.frag.glsl")).text, first.text);
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("shader.glsl"));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("void main() {}\n");
    file.close();
    EXPECT_EQ(shaderSource(outside).length, 0u) << "files outside the compiled-in resources are not read";
}

} // namespace
} // namespace Zdk::NYLpp
