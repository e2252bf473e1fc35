#pragma once
// Render suites of the engine: CPU images in any pixel layout, a node that
// writes a CPU image per UV tile, a layer that blends one source (a uniform
// colour or an image) over what lies below under an optional image mask,
// and a fixture holding a material stack of such layers, its outputs and
// render passes on the GPU test context.
#include "paintengine/renderers/EngineDagNodeBlend.h"
#include "paintengine/renderers/EngineDagNodeUniform.h"
#include "paintengine/renderers/EngineRenderPass.h"
#include "paintengine/renderers/EngineTileRendererBases.h"
#include "paintengine/renderers/EngineUVTileJob.h"
#include "paintengine/seams/EngineLayerBase.h"
#include "paintengine/tests/EngineGpuTestFixture.h"
#include "paintengine/tests/EngineTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace Zdk::PaintEngine::Testing {

// A CPU image of float components, `channels` per pixel, rows top first.
struct Image {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t channels = 4;
    std::vector<float> values;

    Image() = default;
    Image(std::int32_t w, std::int32_t h, std::int32_t c, float fill = 0.f)
        : width(w), height(h), channels(c), values(std::size_t(w) * h * c, fill)
    {
    }
    float& at(std::int32_t x, std::int32_t y, std::int32_t c) { return values[(std::size_t(y) * width + x) * channels + c]; }
    float at(std::int32_t x, std::int32_t y, std::int32_t c) const
    {
        return values[(std::size_t(y) * width + x) * channels + c];
    }
    bool empty() const { return values.empty(); }

    // Components drawn from multiples of 1/255 (exact in every stored format);
    // the last component (alpha) of multi-channel images at least `minAlpha`.
    static Image random(std::int32_t w, std::int32_t h, std::int32_t c, std::uint32_t seed, float minAlpha = 0.f)
    {
        std::mt19937 engine(seed);
        std::uniform_int_distribution<int> byte(0, 255);
        Image image(w, h, c);
        for (std::size_t i = 0; i < image.values.size(); ++i) {
            float v = float(byte(engine)) / 255.f;
            if (c > 1 && std::int32_t(i % std::size_t(c)) == c - 1)
                v = std::max(v, std::round(minAlpha * 255.f) / 255.f);
            image.values[i] = v;
        }
        return image;
    }
};

inline std::vector<std::uint8_t> encode(const Image& image, NYLpp::PixelLayout layout)
{
    const std::size_t pixels = std::size_t(image.width) * image.height;
    std::vector<std::uint8_t> bytes(pixels * layout.bytesPerPixel());
    for (std::size_t p = 0; p < pixels; ++p) {
        for (std::int32_t c = 0; c < layout.componentCount; ++c) {
            const float v = c < image.channels ? image.values[p * image.channels + c] : 0.f;
            std::uint8_t* d = bytes.data() + (p * layout.componentCount + c) * layout.componentSize;
            if (layout.componentType == NYLpp::ComponentType::Float && layout.componentSize == 4) {
                std::memcpy(d, &v, 4);
            } else if (layout.componentSize == 2) {
                const auto u = std::uint16_t(std::lround(std::clamp(v, 0.f, 1.f) * 65535.f));
                std::memcpy(d, &u, 2);
            } else {
                *d = std::uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
            }
        }
    }
    return bytes;
}

inline Image decode(const std::uint8_t* bytes, std::int32_t w, std::int32_t h, NYLpp::PixelLayout layout)
{
    Image image(w, h, layout.componentCount);
    for (std::size_t i = 0; i < image.values.size(); ++i) {
        const std::uint8_t* s = bytes + i * layout.componentSize;
        if (layout.componentType == NYLpp::ComponentType::Float && layout.componentSize == 4) {
            std::memcpy(&image.values[i], s, 4);
        } else if (layout.componentSize == 2) {
            std::uint16_t u;
            std::memcpy(&u, s, 2);
            image.values[i] = float(u) / 65535.f;
        } else {
            image.values[i] = float(*s) / 255.f;
        }
    }
    return image;
}

// An RGBA image in a target's channel layout: grey targets take red as
// value and alpha as alpha, single-channel targets red alone.
inline Image toChannels(const Image& rgba, std::int32_t channels)
{
    if (channels == rgba.channels)
        return rgba;
    Image out(rgba.width, rgba.height, channels);
    for (std::int32_t y = 0; y < rgba.height; ++y) {
        for (std::int32_t x = 0; x < rgba.width; ++x) {
            out.at(x, y, 0) = rgba.at(x, y, 0);
            if (channels == 2)
                out.at(x, y, 1) = rgba.at(x, y, 3);
        }
    }
    return out;
}

// The largest component difference, with the position where it occurs.
struct ImageDifference {
    float largest = 0.f;
    std::int32_t x = -1, y = -1, channel = -1;
};
inline ImageDifference compareImages(const Image& a, const Image& b, std::int32_t channels)
{
    ImageDifference d;
    if (a.width != b.width || a.height != b.height) {
        d.largest = INFINITY;
        return d;
    }
    for (std::int32_t y = 0; y < a.height; ++y) {
        for (std::int32_t x = 0; x < a.width; ++x) {
            for (std::int32_t c = 0; c < channels; ++c) {
                const float e = std::abs(a.at(x, y, c) - b.at(x, y, c));
                if (!(e <= d.largest)) {
                    d = {std::isnan(e) ? INFINITY : e, x, y, c};
                }
            }
        }
    }
    return d;
}
inline std::ostream& operator<<(std::ostream& os, const ImageDifference& d)
{
    return os << d.largest << " at (" << d.x << ", " << d.y << ") channel " << d.channel;
}

// Writes one RGBA CPU image per UV tile, in its output's channel layout (no
// image: a zero output without rendering).
// When its job accumulates dirty rectangles it reports only those as written.
class ImageNode : public EngineDagNodeBase {
public:
    class Renderer : public EngineTileRendererWriterBase {
    public:
        Renderer(const EngineTileRendererSetup& setup, ImageNode& node)
            : EngineTileRendererWriterBase(setup), node_(&node), layout_(setup.layout)
        {
        }
        void renderTile(std::int32_t x, std::int32_t y) override
        {
            EngineTileWriterTarget::TileScope scope(target_, x, y);
            ++node_->tileRenders;
            const Image whole =
                toChannels(node_->images.at(target_.job().node->uvTileIndex), layout_.componentCount);
            EngineSurfaceGrid& grid = target_.grid();
            const std::int32_t tw = grid.tileWidth(), th = grid.tileHeight();
            Image tile(tw, th, whole.channels);
            for (std::int32_t j = 0; j < th; ++j) {
                for (std::int32_t i = 0; i < tw; ++i) {
                    for (std::int32_t c = 0; c < whole.channels; ++c)
                        tile.at(i, j, c) = whole.at(x * tw + i, y * th + j, c);
                }
            }
            const std::vector<std::uint8_t> bytes = encode(tile, layout_);
            NYLpp::Texture texture(*storage_,
                                   NYLpp::Texture2DDesc{std::uint32_t(tw), std::uint32_t(th), 0, grid.format()},
                                   bytes.data(), std::uint64_t(tw) * layout_.bytesPerPixel());
            EngineSurfaceRef surface = grid.cache().takeFree();
            const EngineRect bounds = grid.isTiled() ? EngineRect::ofSize(tw, th)
                                                     : EngineRect::ofSize(tw, th).translated(x * tw, y * th);
            surface->adoptTexture(std::move(texture), bounds, 0, {tw, th});
            scope.slot() = surface;
            const EngineRect written = target_.accumulates() ? scope.accumulated() : outputRegion();
            scope.commit(written);
        }

    private:
        ImageNode* node_;
        NYLpp::PixelLayout layout_;
    };

    using EngineDagNodeBase::EngineDagNodeBase;
    // Tile-local; keeps its surfaces between passes unless told otherwise.
    std::uint32_t tileFlags() const override { return keepSurfaces ? 0x804 : 0x4; }
    void solveTile(EngineDagNodeUVTile& tile) override
    {
        if (!images.count(tile.uvTileIndex)) {
            tile.forwardMode = 1;
            tile.forward.reset(SolvedPtr::Empty);
        }
    }
    void createTileRenderer(EngineRenderRequest& request) override
    {
        const EngineTileRendererSetup setup(request);
        setup.adopt(std::make_unique<Renderer>(setup, *this));
    }

    std::map<std::uint32_t, Image> images;
    bool keepSurfaces = true;
    int tileRenders = 0;
};

// A blend node whose job flags a test can restrict or extend, to force or
// forbid the fold and in-place paths.
class FlagBlendNode : public EngineDagNodeBlend {
public:
    using EngineDagNodeBlend::EngineDagNodeBlend;
    std::uint32_t tileFlags() const override { return (EngineDagNodeBlend::tileFlags() & keepFlags) | addFlags; }

    std::uint32_t keepFlags = ~0u;
    std::uint32_t addFlags = 0;
};

// The settings a layer gives its blend nodes.
struct LayerBlending {
    EngineBlending blending;
    float matte = 0.f;
    std::uint32_t keepFlags = ~0u;
    std::uint32_t addFlags = 0;

    void apply(FlagBlendNode& node) const
    {
        node.setBlending(blending);
        node.setMaskMatte(matte);
        node.keepFlags = keepFlags;
        node.addFlags = addFlags;
    }
};

// A layer blending its source (pin 1: a uniform colour, or an image when it
// has one) over the branch input (pin 0), under an image mask (pin 2) when
// it has one.
class BlendLayer : public EngineLayerBase {
public:
    class Branch : public EngineCompositingBase::DagBranch {
    public:
        Branch(BlendLayer& layer, std::uint64_t key)
            : DagBranch(layer, key), fill(&layer, key), image(&layer, key), mask(&layer, 0), blend(&layer, key)
        {
            fill.color = layer.color;
            image.images = layer.images;
            mask.images = layer.masks;
            layer.settings.apply(blend);
            blend.input(0).connect(&input);
            blend.input(1).connect(layer.images.empty() ? static_cast<EngineDagPinBase*>(&fill) : &image);
            blend.input(2).connect(layer.masks.empty() ? nullptr : &mask);
            output.connect(&blend);
        }
        void update(const PendingChange& pending) override
        {
            fill.applyChange(pending, {});
            image.applyChange(pending, {});
            blend.applyChange(pending, {});
        }
        EngineDagNodeUniform fill;
        ImageNode image;
        ImageNode mask;
        FlagBlendNode blend;
    };

    using EngineLayerBase::EngineLayerBase;
    DagBranch* createDagBranch(std::uint64_t key) override { return new Branch(*this, key); }
    Branch& branch(std::uint64_t key) { return static_cast<Branch&>(dagBranch(key)); }

    // Changes the blending of every branch (the blend nodes are marked dirty).
    void setBlending(const EngineBlending& value)
    {
        settings.blending = value;
        for (const auto& [key, b] : branches()) {
            auto& branch = static_cast<Branch&>(*b);
            settings.apply(branch.blend);
            branch.blend.markDirty(0, {});
        }
    }
    void setColor(const std::array<float, 4>& value)
    {
        color = value;
        for (const auto& [key, b] : branches()) {
            auto& branch = static_cast<Branch&>(*b);
            branch.fill.color = value;
            branch.fill.markDirty(0, {});
        }
    }

    std::array<float, 4> color{0.f, 0.f, 0.f, 0.f};
    std::map<std::uint32_t, Image> images;
    std::map<std::uint32_t, Image> masks;
    LayerBlending settings;
};

// A layer whose content is a stack of its own, blended over the branch input.
class GroupLayer : public EngineLayerBase {
public:
    class Branch : public EngineCompositingBase::DagBranch {
    public:
        Branch(GroupLayer& layer, std::uint64_t key) : DagBranch(layer, key), blend(&layer, key)
        {
            layer.settings.apply(blend);
            blend.input(0).connect(&input);
            blend.input(1).connect(layer.content->dagZezuros(key).second);
            output.connect(&blend);
        }
        void update(const PendingChange& pending) override { blend.applyChange(pending, {}); }
        FlagBlendNode blend;
    };

    using EngineLayerBase::EngineLayerBase;
    DagBranch* createDagBranch(std::uint64_t key) override { return new Branch(*this, key); }

    EngineStackLayers* content = nullptr;
    LayerBlending settings;
};

class EngineRenderTest : public EngineGpuTest {
protected:
    // Channel 0x1 RGBA8, 0x2 RGBA32F, 0x80 value-alpha 8-bit, 0x100 value-alpha float.
    EngineRenderTest()
        : worldOwner(std::make_unique<EngineTestWorld>(
              std::vector<std::pair<std::uint64_t, std::int32_t>>{{0x1, 2}, {0x2, 8}, {0x80, 1}, {0x100, 7}})),
          world(*worldOwner)
    {
    }

    void SetUp() override
    {
        EngineGpuTest::SetUp();
        world.materialData.resolutionLog2 = {6, 6};
        world.material->setTiles(uvTileDescriptionOf(world.materialData));
        stackLayers = &world.make<EngineStackLayers>(world.stack.get(), &world.data<PaintData::DataObjectBase>());
        record.gpu = gpu.get();
        record.identity = 1;
        record.material = world.material.get();
        record.data = &world.materialData;
    }
    // Outputs and the object tree release their surfaces before the cache goes.
    void TearDown() override
    {
        outputs.reset();
        layers.clear();
        worldOwner.reset();
        EngineGpuTest::TearDown();
    }

    // UV tiles (u, v, resolution exponent) replacing the material's single tile.
    void useUVTiles(const std::vector<std::array<std::int32_t, 3>>& tiles)
    {
        EngineUVTileDescription d;
        d.usesUvTiles = true;
        d.defaultResolutionLog2 = {6, 6};
        for (const auto& t : tiles)
            d.slots.push_back({true, {t[0], t[1]}, true, {t[2], t[2]}});
        world.material->setTiles(d);
    }
    std::array<std::int32_t, 2> tileSize(std::uint32_t index) const
    {
        const auto log2 = world.material->tileResolutionLog2(index);
        return {1 << log2[0], 1 << log2[1]};
    }

    // A layer on top of a stack (the material's by default), its settings
    // made by `setup` before its branches exist.
    BlendLayer& addLayer(const std::function<void(BlendLayer&)>& setup, EngineStackLayers* stack = nullptr)
    {
        stack = stack ? stack : stackLayers;
        BlendLayer& layer = world.make<BlendLayer>(stack, &world.data<PaintData::DataObjectBase>());
        setup(layer);
        pushLayer(*stack, layer);
        if (stack == stackLayers)
            layers.push_back(&layer);
        return layer;
    }
    // A group on top of the material's stack, with an empty stack of its own.
    GroupLayer& addGroup(const LayerBlending& settings)
    {
        GroupLayer& group = world.make<GroupLayer>(stackLayers, &world.data<PaintData::DataObjectBase>());
        group.content = &world.make<EngineStackLayers>(&group, &world.data<PaintData::DataObjectBase>());
        group.settings = settings;
        pushLayer(*stackLayers, group);
        return group;
    }
    static void pushLayer(EngineStackLayers& stack, EngineCompositingBase& layer)
    {
        std::vector<EngineCompositingBase*> children = stack.stackChildren();
        children.push_back(&layer);
        stack.setChildren(std::move(children));
    }

    // A new output of the stack's result; returns its key.
    std::uint64_t output(std::uint64_t channel, const EngineOutputOptions& options = {},
                         std::array<std::int32_t, 2> uv = {0, 0})
    {
        EngineOutputRequest request;
        request.objectId = stackLayers->data()->uid;
        request.uv = uv;
        request.channel = channel;
        const std::uint64_t key = nextKey++;
        EXPECT_NE(outputs->createOutput(request, options, key, nullptr, world.registry, [this] { world.update(); }),
                  nullptr);
        return key;
    }

    // Brings the graph up to date and, as the front end does, replaces each
    // output reported as changed by a new one that adopts it; then runs a pass.
    EngineRenderPassStatistics render()
    {
        world.update();
        std::vector<std::uint64_t> changed;
        outputs->refreshAfterChanges([&](std::uint64_t key) { changed.push_back(key); });
        for (std::uint64_t key : changed) {
            EngineOutput* previous = outputs->find(key);
            outputs->createOutput(previous->request(), previous->options(), key, previous, world.registry,
                                  [this] { world.update(); });
        }
        EngineRenderPassRequest request;
        request.material = &record;
        request.outputs = outputs.get();
        request.frameStamp = ++frame;
        return runRenderPass(request);
    }

    // The pixels of a result grid; texels outside its surfaces read zero.
    Image read(const EngineSurfaceGrid& grid)
    {
        const NYLpp::PixelLayout layout = NYLpp::pixelFormatInfo(grid.format());
        Image image(grid.width(), grid.height(), std::max<std::int32_t>(layout.componentCount, 1));
        for (std::int32_t ty = 0; ty < grid.slotRows(); ++ty) {
            for (std::int32_t tx = 0; tx < grid.slotColumns(); ++tx) {
                const EngineSurfaceRef& slot = grid.surfaceAt(tx, ty);
                if (!slot || !slot->hasStorage())
                    continue;
                EngineSurfacePin pin(slot.get());
                EngineRect bounds = slot->bounds();
                if (grid.isTiled())
                    bounds = bounds.translated(tx * grid.tileWidth(), ty * grid.tileHeight());
                NYLpp::Texture& texture = slot->texture();
                const auto size = texture.size();
                const NYLpp::PixelLayout tl = NYLpp::pixelFormatInfo(texture.format());
                std::vector<std::uint8_t> bytes(std::size_t(size[0]) * size[1] * tl.bytesPerPixel());
                texture.readInto(texture.wholeLevel(0), bytes.data(), std::uint64_t(size[0]) * tl.bytesPerPixel());
                const Image part = decode(bytes.data(), std::int32_t(size[0]), std::int32_t(size[1]), tl);
                for (std::int32_t y = 0; y < bounds.height() && y < std::int32_t(size[1]); ++y) {
                    for (std::int32_t x = 0; x < bounds.width() && x < std::int32_t(size[0]); ++x) {
                        const std::int32_t gx = bounds.x0 + x, gy = bounds.y0 + y;
                        if (gx < 0 || gy < 0 || gx >= image.width || gy >= image.height)
                            continue;
                        for (std::int32_t c = 0; c < image.channels && c < part.channels; ++c)
                            image.at(gx, gy, c) = part.at(x, y, c);
                    }
                }
            }
        }
        return image;
    }
    Image result(std::uint64_t key)
    {
        const EngineOutput* output = outputs->find(key);
        EXPECT_TRUE(output && output->hasResult());
        return output && output->hasResult() ? read(*output->result()) : Image();
    }

    std::unique_ptr<EngineTestWorld> worldOwner;
    EngineTestWorld& world;
    EngineStackLayers* stackLayers = nullptr;
    std::vector<BlendLayer*> layers;
    std::unique_ptr<EngineOutputSet> outputs = std::make_unique<EngineOutputSet>();
    EngineMaterialRecord record;
    std::uint64_t nextKey = 1;
    std::uint64_t frame = 0;
};

} // namespace Zdk::PaintEngine::Testing
