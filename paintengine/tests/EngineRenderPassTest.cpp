#include "paintengine/tests/EngineBlendReference.h"
#include "paintengine/tests/EngineRenderWorld.h"

namespace Zdk::PaintEngine::Testing {
namespace {

constexpr float oneStep = 1.f / 255.f + 1e-5f;
// After several blends stored in 8 bits: a one-step rounding difference of an
// intermediate result may double through a later blend (overlay, screen).
constexpr float twoSteps = 2.f / 255.f + 1e-5f;

// A uniform colour as the blend node's foreground reads it: grey layouts
// take the mean of the colour as value.
Image uniformImage(std::int32_t w, std::int32_t h, const std::array<float, 4>& c, std::int32_t channels)
{
    Image image(w, h, channels);
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            if (channels == 4) {
                for (std::int32_t i = 0; i < 4; ++i)
                    image.at(x, y, i) = c[i];
            } else {
                image.at(x, y, 0) = (c[0] + c[1] + c[2]) / 3.f;
                image.at(x, y, 1) = c[3];
            }
        }
    }
    return image;
}

// One blend of whole images in a target layout, each result stored as 8 bits.
Image blendImages(const Image& dst, const Image& src, const Image* mask, BlendSettings settings)
{
    settings.channels = dst.channels;
    settings.hasMask = mask != nullptr;
    settings.maskCoverage = mask != nullptr;
    Image out(dst.width, dst.height, dst.channels);
    for (std::int32_t y = 0; y < dst.height; ++y) {
        for (std::int32_t x = 0; x < dst.width; ++x) {
            std::array<float, 4> d{}, s{};
            for (std::int32_t c = 0; c < dst.channels; ++c) {
                d[c] = dst.at(x, y, c);
                s[c] = src.at(x, y, c);
            }
            const std::array<float, 2> m = mask ? std::array<float, 2>{mask->at(x, y, 0), mask->at(x, y, 3)}
                                                : std::array<float, 2>{1.f, 1.f};
            const auto r = blendReference(d, s, m, settings);
            for (std::int32_t c = 0; c < dst.channels; ++c)
                out.at(x, y, c) = std::round(std::clamp(r[c], 0.f, 1.f) * 255.f) / 255.f;
        }
    }
    return out;
}

BlendSettings settingsOf(const LayerBlending& layer)
{
    BlendSettings s;
    s.mode = layer.blending.mode;
    s.opacity = layer.blending.opacity;
    s.matte = layer.matte;
    return s;
}

// The CPU composition of the material stack's blend layers for one UV tile.
Image composite(const std::vector<BlendLayer*>& stack, std::uint32_t tile, std::array<std::int32_t, 2> size,
                std::int32_t channels)
{
    Image result(size[0], size[1], channels);
    for (const BlendLayer* layer : stack) {
        const Image src = layer->images.empty() ? uniformImage(size[0], size[1], layer->color, channels)
                                                : toChannels(layer->images.at(tile), channels);
        const Image* mask = layer->masks.empty() ? nullptr : &layer->masks.at(tile);
        result = blendImages(result, src, mask, settingsOf(layer->settings));
    }
    return result;
}

class EngineRenderPassTest : public EngineRenderTest {
protected:
    // Images under a multiplied colour under an overlaid, masked image, on
    // the UV tiles the test has.
    void buildThreeLayers(const std::vector<std::uint32_t>& tiles)
    {
        addLayer([&](BlendLayer& l) {
            for (std::uint32_t t : tiles)
                l.images[t] = Image::random(tileSize(t)[0], tileSize(t)[1], 4, 100 + t, 0.5f);
        });
        addLayer([&](BlendLayer& l) {
            l.color = {0.2f, 0.4f, 0.6f, 1.f};
            l.settings.blending = {4, 0.5f, 0};
        });
        addLayer([&](BlendLayer& l) {
            for (std::uint32_t t : tiles) {
                l.images[t] = Image::random(tileSize(t)[0], tileSize(t)[1], 4, 200 + t);
                l.masks[t] = Image::random(tileSize(t)[0], tileSize(t)[1], 4, 300 + t);
            }
            l.settings.blending = {11, 0.8f, 0};
            l.settings.matte = 0.25f;
        });
    }
    void expectComposite(std::uint64_t key, std::uint32_t tile, std::int32_t channels)
    {
        const Image got = result(key);
        const auto size = tileSize(tile);
        ASSERT_EQ(got.width, size[0]);
        ASSERT_EQ(got.height, size[1]);
        const ImageDifference d = compareImages(got, composite(layers, tile, size, channels), channels);
        EXPECT_LE(d.largest, twoSteps) << d;
    }
};

TEST_F(EngineRenderPassTest, AThreeLayerStackRendersEachUVTile)
{
    useUVTiles({{0, 0, 6}, {1, 0, 5}});
    buildThreeLayers({0, 1});
    struct Case {
        std::array<std::int32_t, 2> uv;
        std::uint32_t tile;
        std::uint64_t channel;
        std::int32_t components;
    };
    const Case cases[] = {{{0, 0}, 0, 0x1, 4}, {{1, 0}, 1, 0x1, 4}, {{0, 0}, 0, 0x80, 2}, {{1, 0}, 1, 0x80, 2}};
    std::vector<std::uint64_t> keys;
    for (const Case& c : cases)
        keys.push_back(output(c.channel, {}, c.uv));
    const EngineRenderPassStatistics stats = render();
    EXPECT_EQ(stats.outputs, 4u);
    // Per output: two images, the mask, the colour and two blends (the bottom
    // layer passes its image through).
    EXPECT_EQ(stats.scheduled, 4u * 6u);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        expectComposite(keys[i], cases[i].tile, cases[i].components);
    }
}

TEST_F(EngineRenderPassTest, AfterAChangeOnlyTheDirtyJobsRun)
{
    buildThreeLayers({0});
    const std::uint64_t key = output(0x1);
    render();
    const int bottomRenders = layers[0]->branch(0x1).image.tileRenders;
    const int topRenders = layers[2]->branch(0x1).image.tileRenders;
    const int maskRenders = layers[2]->branch(0x1).mask.tileRenders;

    layers[1]->setColor({0.9f, 0.1f, 0.3f, 1.f});
    const EngineRenderPassStatistics stats = render();
    // The colour and the two blends above it; the images keep their surfaces.
    EXPECT_EQ(stats.scheduled, 3u);
    EXPECT_EQ(layers[0]->branch(0x1).image.tileRenders, bottomRenders);
    EXPECT_EQ(layers[2]->branch(0x1).image.tileRenders, topRenders);
    EXPECT_EQ(layers[2]->branch(0x1).mask.tileRenders, maskRenders);
    expectComposite(key, 0, 4);

    // Nothing changed: no output is listed, no job is made.
    EXPECT_EQ(render().jobs, 0u);
}

TEST_F(EngineRenderPassTest, DirtyRectanglesReachTheOutput)
{
    const Image before = Image::random(64, 64, 4, 1, 0.5f);
    const Image after = Image::random(64, 64, 4, 2, 0.5f);
    BlendLayer& bottom = addLayer([&](BlendLayer& l) { l.images[0] = before; });
    addLayer([&](BlendLayer& l) {
        l.color = {0.2f, 0.4f, 0.6f, 0.5f};
        l.settings.blending = {8, 0.6f, 0};
    });
    EngineOutputOptions dirtyOnly;
    dirtyOnly.mode = 5;
    const std::uint64_t partial = output(0x1, dirtyOnly);
    const std::uint64_t whole = output(0x1);
    render();

    // New pixels everywhere, but only one rectangle is declared changed:
    // only that rectangle may reach the incremental output.
    const EngineRect changed{8, 8, 24, 40};
    bottom.images[0] = after;
    ImageNode& image = bottom.branch(0x1).image;
    image.images[0] = after;
    image.markDirty(1, {});
    image.tileAt(0)->dirtyGrid.cell(0, 0) = changed;
    render();
    const Image updated = composite(layers, 0, {64, 64}, 4);

    // The incremental result holds exactly the declared rectangle, new.
    const EngineSurfaceGrid& grid = *outputs->find(partial)->result();
    EngineRect covered = EngineRect::empty();
    for (std::size_t i = 0; i < grid.slotCount(); ++i) {
        if (grid.slot(i) && grid.slot(i)->hasStorage())
            covered = covered.united(grid.slot(i)->bounds());
    }
    EXPECT_EQ(covered, changed);
    const Image got = result(partial);
    float largest = 0.f;
    for (std::int32_t y = changed.y0; y < changed.y1; ++y) {
        for (std::int32_t x = changed.x0; x < changed.x1; ++x) {
            for (std::int32_t c = 0; c < 4; ++c)
                largest = std::max(largest, std::abs(got.at(x, y, c) - updated.at(x, y, c)));
        }
    }
    EXPECT_LE(largest, oneStep);
    // The whole output is rendered whole from the new source.
    const ImageDifference w = compareImages(result(whole), updated, 4);
    EXPECT_LE(w.largest, oneStep) << w;
}

// A group of two layers over an image, rendered plainly, then with the
// group's blend folded away so that its content renders in place over the
// image: the pixels stay those of the plain path.
TEST_F(EngineRenderPassTest, TheFoldedPathGivesThePlainPixels)
{
    addLayer([&](BlendLayer& l) { l.images[0] = Image::random(64, 64, 4, 5, 0.3f); });
    GroupLayer& group = addGroup({});
    std::vector<BlendLayer*> inner;
    inner.push_back(&addLayer(
        [&](BlendLayer& l) {
            l.images[0] = Image::random(64, 64, 4, 6);
            l.settings.blending.opacity = 0.8f;
        },
        group.content));
    inner.push_back(&addLayer([&](BlendLayer& l) { l.images[0] = Image::random(64, 64, 4, 7); }, group.content));
    // A layer above the group, so that the group's blend feeds no output itself.
    addLayer([&](BlendLayer& l) {
        l.color = {0.5f, 0.5f, 0.5f, 1.f};
        l.settings.blending.opacity = 0.25f;
    });
    const std::uint64_t key = output(0x1);

    constexpr std::uint32_t foldAndInPlace =
        EngineUVTileJob::FoldSecondInput | EngineUVTileJob::FoldChain | EngineUVTileJob::InPlaceFirstInput;
    struct Case {
        const char* name;
        std::uint32_t keep;
        bool folds;
    };
    const Case cases[] = {{"plain", ~foldAndInPlace, false}, {"folded", ~0u, true}};
    std::optional<Image> plain;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FlagBlendNode*> blends{&static_cast<GroupLayer::Branch&>(*group.branches().at(0x1)).blend};
        for (BlendLayer* l : inner)
            blends.push_back(&l->branch(0x1).blend);
        for (BlendLayer* l : layers)
            blends.push_back(&l->branch(0x1).blend);
        for (FlagBlendNode* b : blends) {
            b->keepFlags = c.keep;
            b->markDirty(0, {});
        }
        const EngineRenderPassStatistics stats = render();
        EXPECT_EQ(stats.bypassed > 0, c.folds) << stats.bypassed;
        const Image got = result(key);
        if (!plain) {
            // The plain path composes the group by itself, then over the image.
            const Image content = composite(inner, 0, {64, 64}, 4);
            Image expected = blendImages(toChannels(layers[0]->images.at(0), 4), content, nullptr, {});
            expected = blendImages(expected, uniformImage(64, 64, layers[1]->color, 4), nullptr,
                                   settingsOf(layers[1]->settings));
            const ImageDifference d = compareImages(got, expected, 4);
            EXPECT_LE(d.largest, twoSteps) << d;
            plain = got;
            continue;
        }
        // Blending the group's layers straight onto the image rounds differently.
        const ImageDifference d = compareImages(got, *plain, 4);
        EXPECT_LE(d.largest, twoSteps) << d;
    }
}

} // namespace
} // namespace Zdk::PaintEngine::Testing
