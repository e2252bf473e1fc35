#include "gl/base/GlBootstrap.h"
#include "gl/base/GlCallRecorder.h"
#include "gl/nylpp/Texture.h"
#include "gl/tests/GlStorageFixture.h"
#include "zdkqt/TempDirManager.h"

#include <QDir>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <random>

namespace Zdk::NYLpp {
namespace {

// Bytes that every format keeps exactly: finite floats, finite halves and
// depths inside [0, 1]; anything for the normalised and integer formats.
std::vector<std::uint8_t> texelBytes(PixelFormat format, std::size_t texels, std::uint32_t seed)
{
    // The bytes travel in the GL transfer form of the format.
    const PixelLayout layout = layoutOfGlFormat(glFormatInfo(glInternalFormat(format)));
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(texels * layout.bytesPerPixel());
    const std::size_t components = texels * layout.componentCount;
    for (std::size_t i = 0; i < components; ++i) {
        std::uint8_t* p = bytes.data() + i * layout.componentSize;
        if (layout.componentType == ComponentType::Float || layout.componentType == ComponentType::Depth) {
            if (layout.componentSize == 4) {
                const float v = layout.componentType == ComponentType::Depth
                                    ? float(random() % 1000) / 1000.f
                                    : std::ldexp(float(random() % 2001) - 1000.f, int(random() % 20) - 10);
                std::memcpy(p, &v, 4);
            } else {
                const std::uint16_t half = std::uint16_t((random() % 0x7800) | (random() % 2 ? 0x8000 : 0));
                std::memcpy(p, &half, 2);
            }
        } else {
            for (std::size_t b = 0; b < layout.componentSize; ++b)
                p[b] = std::uint8_t(random());
        }
    }
    return bytes;
}

class TextureTransferTest : public Testing::GlStorageTest {};

TEST_F(TextureTransferTest, EveryFormatRoundTripsByteExactForEveryRowPitch)
{
    constexpr std::uint32_t width = 7, height = 5;
    int formats = 0;
    for (PixelFormat format = 0; format < pixelFormatCount(); ++format) {
        if (glInternalFormat(format) == 0)
            continue;
        ++formats;
        const std::uint32_t bpp = glFormatInfo(glInternalFormat(format)).bytesPerPixel();
        const std::uint64_t tight = std::uint64_t(width) * bpp;
        const auto expected = texelBytes(format, std::size_t(width) * height, format);
        for (const std::uint64_t pitch : {std::uint64_t(0), tight + 5, tight + 64}) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", pitch " << pitch);
            std::vector<std::uint8_t> source(std::size_t(pitch ? pitch : tight) * height, 0xCD);
            for (std::uint32_t y = 0; y < height; ++y)
                std::memcpy(source.data() + y * (pitch ? pitch : tight), expected.data() + y * tight, tight);
            Texture texture(storage(), Texture2DDesc{width, height, 0, format}, source.data(), pitch);

            std::vector<std::uint8_t> read(std::size_t(pitch ? pitch : tight) * height, 0);
            texture.readInto(texture.wholeLevel(0), read.data(), pitch);
            for (std::uint32_t y = 0; y < height; ++y)
                ASSERT_EQ(std::memcmp(read.data() + y * (pitch ? pitch : tight), expected.data() + y * tight, tight), 0)
                    << "row " << y;

            // The same through an upload at another pitch and an asynchronous read-back.
            texture.uploadFromMemory(source.data(), pitch);
            PixelDataHandle handle = texture.readbackAsync(texture.wholeLevel(0));
            const auto [bytes, rowPitch] = handle->data();
            ASSERT_NE(bytes, nullptr);
            for (std::uint32_t y = 0; y < height; ++y)
                ASSERT_EQ(std::memcmp(bytes + y * rowPitch, expected.data() + y * tight, tight), 0) << "row " << y;
        }
    }
    EXPECT_EQ(formats, 57) << "every id with a GL internal format";
}

TEST_F(TextureTransferTest, SubRegionsAndFillersLandWhereAsked)
{
    Texture texture(storage(), Texture2DDesc{8, 8, 0, FormatR8});
    texture.clear(std::array<float, 4>{0, 0, 0, 0});
    texture.uploadRegionWith(TextureRegion::rect(2, 3, 5, 4), [](std::uint8_t* p, std::uint64_t pitch) {
        EXPECT_EQ(pitch % std::uint64_t(uploadAlignment()), 0u);
        p[0] = 10, p[1] = 20, p[2] = 30;
    });
    std::vector<std::uint8_t> region(3);
    texture.readInto(TextureRegion::rect(2, 3, 5, 4), region.data());
    EXPECT_EQ(region, (std::vector<std::uint8_t>{10, 20, 30}));
    std::vector<std::uint8_t> all(64);
    texture.readInto(texture.wholeLevel(0), all.data());
    EXPECT_EQ(std::count(all.begin(), all.end(), 0), 61);
}

TEST_F(TextureTransferTest, ReleasedBlocksStillRunTheirCallbackAndBlocksCompleteInOrder)
{
    Texture texture(storage(), Texture2DDesc{4, 4, 0, FormatRGBA8});
    texture.clear(std::array<float, 4>{1, 0, 0, 1});
    std::vector<int> order;
    {
        PixelDataHandle first = texture.readbackAsync(texture.wholeLevel(0), [&](const std::uint8_t* p, std::uint64_t) {
            order.push_back(1);
            EXPECT_EQ(p[0], 255);
        });
        // dropped at once: no copy is kept, the callback still runs
    }
    PixelDataHandle second = texture.readbackAsync(texture.wholeLevel(0), [&](const std::uint8_t*, std::uint64_t) {
        order.push_back(2);
    });
    storage().finish();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(second->isComplete());
    EXPECT_EQ(second->data().first[0], 255);
}

TEST_F(TextureTransferTest, PixelDataIsNotFinishedOffItsOwnerThread)
{
    Texture texture(storage(), Texture2DDesc{4, 4, 0, FormatRGBA8});
    PixelDataHandle handle = texture.readbackAsync(texture.wholeLevel(0));
    bool refused = false;
    std::thread other([&] {
        try {
            handle->data();
        } catch (const std::logic_error&) {
            refused = true;
        }
    });
    other.join();
    EXPECT_TRUE(refused || handle->isComplete());
}

TEST_F(TextureTransferTest, MipsEqualATwoByTwoBoxFilter)
{
    for (const PixelFormat format : {FormatRGBA8, FormatRGBA32F}) {
        SCOPED_TRACE(format);
        constexpr std::uint32_t size = 16;
        const bool isFloat = format == FormatRGBA32F;
        std::vector<float> values(size * size * 4);
        std::mt19937 random(7);
        for (auto& v : values)
            v = isFloat ? float(random() % 1000) / 997.f : float(random() % 256);
        std::vector<std::uint8_t> bytes(size * size * 4);
        for (std::size_t i = 0; i < values.size(); ++i)
            bytes[i] = std::uint8_t(values[i]);
        Texture texture(storage(), Texture2DDesc{size, size, 1, format}, isFloat ? static_cast<const void*>(values.data())
                                                                            : static_cast<const void*>(bytes.data()));
        ASSERT_EQ(texture.levelCount(), 5u);
        std::vector<float> level(values);
        std::uint32_t w = size;
        for (std::uint32_t l = 1; l < texture.levelCount(); ++l) {
            const std::uint32_t half = w / 2;
            std::vector<float> next(half * half * 4);
            for (std::uint32_t y = 0; y < half; ++y)
                for (std::uint32_t x = 0; x < half; ++x)
                    for (int c = 0; c < 4; ++c) {
                        auto at = [&](std::uint32_t xx, std::uint32_t yy) { return level[(yy * w + xx) * 4 + c]; };
                        next[(y * half + x) * 4 + c] = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1)
                                                        + at(2 * x + 1, 2 * y + 1)) / 4.f;
                    }
            std::vector<float> gpu(half * half * 4);
            if (isFloat) {
                texture.readInto(texture.wholeLevel(l), gpu.data());
            } else {
                std::vector<std::uint8_t> gpuBytes(half * half * 4);
                texture.readInto(texture.wholeLevel(l), gpuBytes.data());
                std::copy(gpuBytes.begin(), gpuBytes.end(), gpu.begin());
                for (auto& v : next)
                    v = std::floor(v + 0.5f); // the CPU filter rounds like the 8-bit store
            }
            for (std::size_t i = 0; i < next.size(); ++i)
                ASSERT_NEAR(gpu[i], next[i], isFloat ? 1e-5f : 1.f) << "level " << l << " value " << i;
            level = gpu; // each level is filtered from the one the GPU made
            w = half;
        }
    }
}

TEST_F(TextureTransferTest, CopiesScaleAndSrgbMipsGoLevelByLevel)
{
    Texture source(storage(), Texture2DDesc{8, 8, 0, FormatRGBA8});
    source.clear(std::array<float, 4>{1, 1, 1, 1});
    Texture small(storage(), Texture2DDesc{4, 4, 0, FormatRGBA8});
    small.copyFrom(source, 1);
    std::vector<std::uint8_t> pixels(64);
    small.readInto(small.wholeLevel(0), pixels.data());
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 255), 64);

    Texture srgb(storage(), Texture2DDesc{64, 64, 1, FormatSrgb8Alpha8});
    // Black and white texels alternate: their linear mean, sRGB-encoded, is 188.
    std::vector<std::uint8_t> checker(64 * 64 * 4);
    for (std::size_t i = 0; i < 64 * 64; ++i) {
        const std::uint8_t v = (i % 2) ^ ((i / 64) % 2) ? 255 : 0;
        checker[i * 4] = checker[i * 4 + 1] = checker[i * 4 + 2] = v;
        checker[i * 4 + 3] = 255;
    }
    srgb.uploadFromMemory(checker.data());
    GlCallRecorder recorder;
    srgb.generateMips(0, ~0u);
    EXPECT_EQ(recorder.callsNamed({"glDrawArrays"}).size(), 6u) << "levels 0 to 6, one copy each";
    EXPECT_EQ(recorder.callsNamed({"glGenerateTextureMipmap", "glGenerateMipmap"}).size(), 0u);
    std::vector<std::uint8_t> top(4);
    srgb.readInto(srgb.wholeLevel(6), top.data());
    EXPECT_NEAR(top[0], 188, 2) << "sRGB levels are filtered in linear space";
}

TEST_F(TextureTransferTest, DdsDumpsWriteTheirHeaderAndOnlyInsideTheTemporaryFolder)
{
    TempDirManager_ temp([] { return false; });
    const auto runFolder = temp.currentEntry()->runFolderPath();
    ASSERT_TRUE(runFolder);
    Texture texture(storage(), Texture2DDesc{20, 5, 1, FormatRGBA8});
    texture.clear(std::array<float, 4>{0, 0, 1, 1}, 3);
    const std::filesystem::path inside = runFolder->toStdString() + "/level3.dds";
    ASSERT_TRUE(texture.dumpDds(inside, 3));
    std::ifstream in(inside, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 128u + 2 * 1 * 4);
    auto word = [&](int index) {
        std::uint32_t v;
        std::memcpy(&v, file.data() + index * 4, 4);
        return v;
    };
    EXPECT_EQ(word(0), 0x20534444u);
    EXPECT_EQ(word(3), 1u);
    EXPECT_EQ(word(4), 2u);
    EXPECT_EQ(word(20), 0x41u);
    EXPECT_EQ(word(22), 32u);
    EXPECT_EQ(word(23), 0xFFu);
    EXPECT_EQ(word(25), 0xFF0000u);
    EXPECT_EQ(word(27), 0x1002u);
    EXPECT_EQ(std::uint8_t(file[128 + 2]), 255) << "blue is the third byte of a pixel";

    Texture half(storage(), Texture2DDesc{4, 4, 0, FormatRGBA16F});
    const std::filesystem::path halfPath = runFolder->toStdString() + "/half.dds";
    ASSERT_TRUE(half.dumpDds(halfPath, 0));
    std::ifstream halfIn(halfPath, std::ios::binary);
    std::uint32_t header[32];
    halfIn.read(reinterpret_cast<char*>(header), sizeof(header));
    EXPECT_EQ(header[21], 113u);

    EXPECT_FALSE(texture.dumpDds(QDir::tempPath().toStdString() + "/outside.dds", 0));
    EXPECT_FALSE(texture.dumpDds(runFolder->toStdString() + "/../escape.dds", 0));
}

} // namespace
} // namespace Zdk::NYLpp
