// The CPU colour path's row kernels: reading every layout into float RGBA,
// channel views, gains, offsets, clamps, alpha handling, the transform's
// calls, and writing back; and applyToPixels and the display transform.
#include "resources/seams/ColorSpaceTransforms.h"
#include "zdkqt/surfaces/HalfFloat.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace Zdk::ColorManagement;
using Zdk::Surfaces::floatToHalf;
using Zdk::Surfaces::halfToFloat;

namespace {

// Records what reaches it and, when asked, replaces lanes or fails on a row.
class RecordingTransform final : public ColorSpaceTransform {
public:
    bool isNoOp() const override { return noOp; }
    void applyRGBA(std::uint32_t width, std::uint32_t height, std::int64_t rowStride, float* data) const override
    {
        calls.push_back({width, height, rowStride});
        rows.emplace_back(data, data + 4 * std::size_t(width) * height);
        if (failOnCall >= 0 && int(calls.size()) == failOnCall + 1)
            throw std::runtime_error("transform failed");
        for (std::size_t i = 0; i < 4 * std::size_t(width) * height; ++i) {
            if (!std::isnan(replace[i % 4]))
                data[i] = replace[i % 4];
        }
    }
    struct Call {
        std::uint32_t width, height;
        std::int64_t stride;
    };
    bool noOp = false;
    int failOnCall = -1;
    float replace[4] = {NAN, NAN, NAN, NAN};
    mutable std::vector<Call> calls;
    mutable std::vector<std::vector<float>> rows;
};

const float kOne[4] = {1, 1, 1, 1};
const float kZero[4] = {0, 0, 0, 0};

template <class T>
std::vector<T> run(std::vector<T> pixels, std::uint32_t format, std::uint32_t width, ChannelView view = RGBA,
                   bool unpremultiply = false, bool premultiply = false, const float* scale = kOne,
                   const float* offset = kZero, const ColorSpaceTransform* transform = nullptr)
{
    const std::uint32_t rows = std::uint32_t(pixels.size() * sizeof(T) / (width == 0 ? 1 : width)) == 0 ? 0 : 1;
    std::uint32_t w = width;
    transformDisplayPixels(view, RowTransform{transform, &w}, width, rows, format, unpremultiply, premultiply, scale,
                           offset, std::int64_t(pixels.size() * sizeof(T)), pixels.data());
    return pixels;
}

using Bytes = std::vector<std::uint8_t>;

} // namespace

TEST(PixelRowKernelsTest, NeutralPassKeepsEightBitValuesAndLowersExactly512SixteenBitOnes)
{
    Bytes all(256);
    for (int i = 0; i < 256; ++i)
        all[i] = std::uint8_t(i);
    for (const std::uint32_t format : {L8, RGB8, BGR8, RGBA8, BGRA8, BGRA8Alias, LA8})
        EXPECT_EQ(run(all, format, 256 / ((format == L8) ? 1 : (format == LA8) ? 2 : (format <= BGR8) ? 3 : 4)), all)
            << format;

    std::vector<std::uint16_t> values(65536);
    for (std::uint32_t i = 0; i < 65536; ++i)
        values[i] = std::uint16_t(i);
    const std::vector<std::uint16_t> written = run(values, L16, 65536);
    int lowered = 0, raised = 0;
    std::uint32_t highest = 0;
    for (std::uint32_t i = 0; i < 65536; ++i) {
        lowered += written[i] + 1 == values[i];
        raised += written[i] > values[i];
        EXPECT_GE(int(written[i]) + 1, int(values[i]));
        if (written[i] != values[i])
            highest = i;
    }
    EXPECT_EQ(lowered, 512);
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(highest, 65152u);
    EXPECT_EQ(written[257], 256);
    EXPECT_EQ(written[65535], 65535);
}

TEST(PixelRowKernelsTest, ChannelViewsAlphaFlagsGainsAndOffsetsOnFourChannelBytes)
{
    const Bytes pixel{200, 10, 30, 128};
    struct Case {
        const char* what;
        ChannelView view;
        bool unpremultiply, premultiply;
        std::vector<float> scale, offset;
        Bytes input, expected;
    };
    const std::vector<float> one(4, 1.0f), zero(4, 0.0f);
    const Case cases[] = {
        {"all", RGBA, false, false, one, zero, pixel, {200, 10, 30, 128}},
        {"red", RRRA, false, false, one, zero, pixel, {200, 200, 200, 128}},
        {"green", GGGA, false, false, one, zero, pixel, {10, 10, 10, 128}},
        {"blue", BBBA, false, false, one, zero, pixel, {30, 30, 30, 128}},
        {"alpha", AAAA, false, false, one, zero, pixel, {128, 128, 128, 128}},
        {"premultiply truncates", RGBA, false, true, one, zero, pixel, {100, 5, 15, 128}},
        {"premultiplied alpha view", AAAA, false, true, one, zero, pixel, {64, 64, 64, 128}},
        {"unpremultiply", RGBA, true, false, one, zero, {100, 5, 15, 128}, {199, 9, 29, 128}},
        {"transparent keeps its colour", RGBA, true, false, one, zero, {200, 10, 30, 0}, {200, 10, 30, 0}},
        {"transparent premultiplied", RGBA, true, true, one, zero, {200, 10, 30, 0}, {0, 0, 0, 0}},
        {"halving gains truncate", RGBA, false, false, {0.5f, 0.5f, 0.5f, 0.5f}, zero, {255, 3, 1, 255}, {127, 1, 0, 127}},
        {"doubling gains saturate", RGBA, false, false, {2, 2, 2, 2}, zero, {100, 200, 30, 128}, {200, 255, 60, 255}},
        {"negative offsets clamp at 0", RGBA, false, false, one, {-0.5f, -0.5f, -0.5f, -0.5f}, {100, 200, 30, 128},
         {0, 72, 0, 0}},
        {"alpha gain on the alpha view", AAAA, false, false, {1, 1, 1, 0.5f}, zero, {9, 9, 9, 255}, {255, 255, 255, 127}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.input, RGBA8, 1, c.view, c.unpremultiply, c.premultiply, c.scale.data(), c.offset.data()), c.expected)
            << c.what;
        // Blue-first layouts name the same channels by colour.
        const Bytes swapped{c.input[2], c.input[1], c.input[0], c.input[3]};
        const Bytes expectedSwapped{c.expected[2], c.expected[1], c.expected[0], c.expected[3]};
        for (const std::uint32_t format : {BGRA8, BGRA8Alias})
            EXPECT_EQ(run(swapped, format, 1, c.view, c.unpremultiply, c.premultiply, c.scale.data(), c.offset.data()),
                      expectedSwapped)
                << c.what << " " << format;
    }
    // Formats without alpha ignore both flags.
    for (int flags = 0; flags < 4; ++flags)
        EXPECT_EQ(run(Bytes{10, 20, 30}, BGR8, 1, RRRA, flags & 1, flags & 2), (Bytes{30, 30, 30}));
}

TEST(PixelRowKernelsTest, TransformRunsOncePerRowOnAPackedRowAndNeverForTheAlphaView)
{
    RecordingTransform transform;
    Bytes image(3 * 4 * 2 + 8, 7); // two rows of three pixels, eight bytes between them untouched
    std::uint32_t width = 3;
    transformDisplayPixels(RGBA, RowTransform{&transform, &width}, 3, 2, RGBA8, false, false, kOne, kZero, 20,
                           image.data());
    ASSERT_EQ(transform.calls.size(), 2u);
    EXPECT_EQ(transform.calls[0].width, 3u);
    EXPECT_EQ(transform.calls[0].height, 1u);
    EXPECT_EQ(transform.calls[0].stride, 48);
    EXPECT_EQ(image[12], 7);

    transform.calls.clear();
    transformDisplayPixels(AAAA, RowTransform{&transform, &width}, 3, 2, RGBA8, false, false, kOne, kZero, 20,
                           image.data());
    EXPECT_TRUE(transform.calls.empty());

    std::uint32_t zeroWidth = 0;
    transformDisplayPixels(GGGA, RowTransform{&transform, &zeroWidth}, 0, 3, RGBA8, false, false, kOne, kZero, 0,
                           image.data());
    EXPECT_EQ(transform.calls.size(), 3u);
    transformDisplayPixels(RGBA, RowTransform{&transform, &width}, 3, 0, RGBA8, false, false, kOne, kZero, 20,
                           image.data());
    EXPECT_EQ(transform.calls.size(), 3u);

    const Bytes before = image;
    transformDisplayPixels(RGBA, RowTransform{&transform, &width}, 3, 2, 19, false, false, kOne, kZero, 20, image.data());
    EXPECT_EQ(image, before);
    EXPECT_EQ(transform.calls.size(), 3u);
}

TEST(PixelRowKernelsTest, FailingTransformLeavesTheRowsFromItsRowOnUntouched)
{
    RecordingTransform transform;
    transform.failOnCall = 1;
    transform.replace[0] = 0.0f;
    // Three rows of one grey pixel, stored bottom row first (negative stride).
    Bytes image{30, 20, 10};
    std::uint32_t width = 1;
    EXPECT_THROW(transformDisplayPixels(RGBA, RowTransform{&transform, &width}, 1, 3, L8, false, false, kOne, kZero, -1,
                                        image.data() + 2),
                 std::runtime_error);
    EXPECT_EQ(image, (Bytes{30, 20, 0}));
}

TEST(PixelRowKernelsTest, HalfAndFloatLayoutsKeepTheirRangeRules)
{
    struct HalfCase {
        std::uint16_t in;
        float gain;
        std::uint16_t out;
    };
    for (const HalfCase c : {HalfCase{0x8000, 1, 0x0000}, HalfCase{0x3C00, 1, 0x3C00}, HalfCase{0x7BFF, 1, 0x7BFF},
                             HalfCase{0x0001, 1, 0x0001}, HalfCase{0xBC00, 1, 0x0000}, HalfCase{0xBC00, -1, 0x3C00},
                             HalfCase{0x7C00, 1, 0x7C00}, HalfCase{0xFC00, 1, 0x0000}, HalfCase{0x7E00, 1, 0x0000},
                             HalfCase{0x7BFF, 2, 0x7C00}, HalfCase{0x3C00, 1.0f + 1.0f / 2048.0f, 0x3C01}}) {
        const float scale[4] = {c.gain, 1, 1, 1};
        EXPECT_EQ(run(std::vector<std::uint16_t>{c.in}, L16F, 1, RGBA, false, false, scale)[0], c.out) << c.in;
    }
    const float halfOffset[4] = {-0.5f, 0, 0, 0};
    EXPECT_EQ(run(std::vector<std::uint16_t>{0x1234, 0x0}, L16F, 2, AAAA, false, false, kOne, halfOffset),
              (std::vector<std::uint16_t>{0x3800, 0x3800}));
    EXPECT_EQ(run(std::vector<std::uint16_t>{0x3C00, 0x3800}, LA16F, 1, RGBA, false, true),
              (std::vector<std::uint16_t>{0x3800, 0x3800}));

    const std::vector<float> written =
        run(std::vector<float>{-1.0f, INFINITY, NAN, 2.0f, 0.25f, 1e30f, -0.0f, 0.5f}, RGBA32F, 2);
    EXPECT_EQ(written, (std::vector<float>{0.0f, FLT_MAX, 0.0f, 1.0f, 0.25f, 1e30f, 0.0f, 0.5f}));
    EXPECT_FALSE(std::signbit(written[6]));
    const float gains[4] = {4, 1, 1, 1}, offsets[4] = {0.25f, 0, 0, 0};
    EXPECT_EQ(run(std::vector<float>{0.5f}, L32F, 1, RGBA, false, false, gains, offsets)[0], 2.25f);
}

TEST(PixelRowKernelsTest, ApplyToPixelsSkipsNoOpsAndHandsStraightFloatRowsOverAsTheyAre)
{
    RecordingTransform noOp;
    noOp.noOp = true;
    Bytes untouched{1, 2, 3, 4};
    noOp.applyToPixels(1, 1, RGBA8, false, 4, untouched.data());
    EXPECT_TRUE(noOp.calls.empty());

    const std::vector<float> pixel{-1.0f, 2.0f, NAN, 5.0f};
    struct Case {
        std::uint32_t format;
        bool premultiplied;
        std::vector<float> reaching;
    };
    for (const Case& c : {Case{RGBA32F, false, {-1.0f, 2.0f, NAN, 5.0f}}, Case{RGB32F, false, {0.0f, 2.0f, 0.0f, 1.0f}},
                          Case{RGBA32F, true, {0.0f, 0.4f, 0.0f, 1.0f}}}) {
        RecordingTransform transform;
        std::vector<float> data(pixel.begin(), pixel.begin() + (c.format == RGB32F ? 3 : 4));
        transform.applyToPixels(1, 1, c.format, c.premultiplied, std::int64_t(data.size() * 4), data.data());
        ASSERT_EQ(transform.rows.size(), 1u);
        for (int lane = 0; lane < 4; ++lane) {
            if (std::isnan(c.reaching[lane]))
                EXPECT_TRUE(std::isnan(transform.rows[0][lane]));
            else
                EXPECT_NEAR(transform.rows[0][lane], c.reaching[lane], 1e-3f) << c.format << " lane " << lane;
        }
    }
}

TEST(PixelRowKernelsTest, OpenColorIOTransformRunsThroughTheKernels)
{
    // A configuration whose second colour space is the reference at half intensity.
    const QByteArray config = R"(ocio_profile_version: 2
roles:
  default: linear
  scene_linear: linear
displays:
  screen:
    - !<View> {name: plain, colorspace: linear}
colorspaces:
  - !<ColorSpace>
    name: linear
  - !<ColorSpace>
    name: dimmed
    from_scene_reference: !<MatrixTransform> {matrix: [0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 1]}
)";
    const auto dim = OcioColorSpaceTransform::fromConfigText(config, QStringLiteral("linear"), QStringLiteral("dimmed"));
    EXPECT_FALSE(dim->isNoOp());
    Bytes pixels{200, 100, 50, 255, 10, 20, 30, 128};
    dim->applyToPixels(2, 1, RGBA8, false, 8, pixels.data());
    EXPECT_EQ(pixels, (Bytes{100, 50, 25, 255, 5, 10, 15, 128}));
    EXPECT_TRUE(OcioColorSpaceTransform::fromConfigText(config, QStringLiteral("linear"), QStringLiteral("linear"))->isNoOp());
    EXPECT_THROW(OcioColorSpaceTransform::fromConfigText(config, QStringLiteral("linear"), QStringLiteral("nope")),
                 std::runtime_error);

    // The display transform skips neutral settings over a no-op, and shows a channel otherwise.
    DisplayTransform display(std::make_shared<NoOpTransform>());
    Bytes image{200, 10, 30, 128};
    display.apply(1, 1, RGBA8, 4, image.data());
    EXPECT_EQ(image, (Bytes{200, 10, 30, 128}));
    display.channel = GGGA;
    display.exposure = 1.0f;
    display.apply(1, 1, RGBA8, 4, image.data());
    EXPECT_EQ(image, (Bytes{20, 20, 20, 128}));
    display.channel = 9;
    display.apply(1, 1, RGBA8, 4, image.data());
    EXPECT_EQ(image, (Bytes{20, 20, 20, 128}));
}
