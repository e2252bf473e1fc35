#include "paintengine/tests/EngineBlendReference.h"
#include "paintengine/tests/EngineRenderWorld.h"

#include <numeric>

namespace Zdk::PaintEngine::Testing {
namespace {

struct Target {
    std::uint64_t channel;
    std::int32_t components;
    bool floating;
};
// RGBA8, RGBA32F, value-alpha 8-bit, value-alpha float.
constexpr Target targets[] = {{0x1, 4, false}, {0x2, 4, true}, {0x80, 2, false}, {0x100, 2, true}};

class EngineBlendModesTest : public EngineRenderTest {
protected:
    // Two image layers; the top one goes through every mode, each output is
    // compared with the CPU reference of its target.
    void checkEveryMode(bool masked)
    {
        const Image background = Image::random(64, 64, 4, 11);
        const Image foreground = Image::random(64, 64, 4, 12);
        const Image mask = Image::random(64, 64, 4, 13);
        addLayer([&](BlendLayer& l) { l.images[0] = background; });
        BlendLayer& top = addLayer([&](BlendLayer& l) {
            l.images[0] = foreground;
            if (masked) {
                l.masks[0] = mask;
                l.settings.matte = 0.25f;
            }
        });
        std::vector<std::uint64_t> results;
        for (const Target& t : targets)
            results.push_back(output(t.channel));
        // Every mode, and one beyond the table (it renders as the last).
        std::vector<std::int32_t> modes(32);
        std::iota(modes.begin(), modes.end(), 0);
        modes.push_back(40);
        for (std::int32_t mode : modes) {
            const float opacity = mode % 3 == 0 ? 1.f : 0.7f;
            top.setBlending({mode, opacity, 0});
            render();
            for (std::size_t i = 0; i < std::size(targets); ++i) {
                const Target& t = targets[i];
                SCOPED_TRACE(testing::Message() << "mode " << mode << ", channel " << t.channel);
                BlendSettings settings{mode, opacity, t.components, !t.floating, masked, masked, 0.25f};
                const Image dst = toChannels(background, t.components);
                const Image src = toChannels(foreground, t.components);
                Image expected(64, 64, t.components);
                for (std::int32_t y = 0; y < 64; ++y) {
                    for (std::int32_t x = 0; x < 64; ++x) {
                        std::array<float, 4> d{}, s{};
                        for (std::int32_t c = 0; c < t.components; ++c) {
                            d[c] = dst.at(x, y, c);
                            s[c] = src.at(x, y, c);
                        }
                        const auto r = blendReference(d, s, {mask.at(x, y, 0), mask.at(x, y, 3)}, settings);
                        for (std::int32_t c = 0; c < t.components; ++c)
                            expected.at(x, y, c) = r[c];
                    }
                }
                const Image got = result(results[i]);
                const ImageDifference difference = compareImages(got, expected, t.components);
                // One step of 8 bits (the mask has 16), or 1e-3 on float targets.
                EXPECT_LE(difference.largest, t.floating ? 1e-3f : 1.f / 255.f + 1e-5f) << difference;
            }
        }
    }
};

TEST_F(EngineBlendModesTest, EveryModeMatchesTheReferenceOnEachTargetLayout)
{
    checkEveryMode(false);
}

TEST_F(EngineBlendModesTest, EveryModeMatchesTheReferenceUnderACoverageMask)
{
    checkEveryMode(true);
}

} // namespace
} // namespace Zdk::PaintEngine::Testing
