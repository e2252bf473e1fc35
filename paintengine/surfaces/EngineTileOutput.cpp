#include "paintengine/surfaces/EngineTileOutput.h"

#include "paintengine/graph/EngineGpuResources.h"
#include "paintengine/renderers/EngineShaderTexts.h"
#include "paintengine/surfaces/EngineBlockLayout.h"
#include "paintengine/surfaces/EngineBlockPrograms.h"
#include "paintengine/surfaces/EngineSurfaceCache.h"
#include "paintengine/surfaces/EngineSurfaceReader.h"

#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <algorithm>

namespace Zdk::PaintEngine {
namespace {

namespace ST = ShaderTexts;

constexpr std::string_view postrNames[4] = {"usrc0postr", "usrc1postr", "usrc2postr", "usrc3postr"};
constexpr std::string_view uvtrNames[4] = {"usrc0uvtr", "usrc1uvtr", "usrc2uvtr", "usrc3uvtr"};
constexpr std::string_view smpNames[4] = {"usrc0smp", "usrc1smp", "usrc2smp", "usrc3smp"};
constexpr std::string_view laysmpNames[4] = {"usrc0laysmp", "usrc1laysmp", "usrc2laysmp", "usrc3laysmp"};
constexpr std::string_view layroiNames[4] = {"usrc0layroi", "usrc1layroi", "usrc2layroi", "usrc3layroi"};

EngineRect alignedTo4(const EngineRect& r)
{
    if (r.isEmpty())
        return r;
    return {r.x0 & ~3, r.y0 & ~3, (r.x1 + 3) & ~3, (r.y1 + 3) & ~3};
}

EngineRect blocksToPixels(const EngineBlockRect& b, std::int32_t size)
{
    if (b.isEmpty())
        return EngineRect::empty();
    return {std::int32_t(b.x0) * size, std::int32_t(b.y0) * size, std::int32_t(b.x1) * size, std::int32_t(b.y1) * size};
}

NYLpp::Texture& storageTexture(EngineCachedSurface& s)
{
    if (s.state() == EngineCachedSurface::BlockLayoutStorage && s.blockLayout())
        return s.blockLayout()->atlasTexture;
    return s.texture();
}

void setVec4(NYLpp::ShaderInputs& inputs, std::string_view name, const std::array<float, 4>& v)
{
    inputs.uniform(name).setVec4(v.data());
}

void setIVec4(NYLpp::ShaderInputs& inputs, std::string_view name, const std::array<std::int32_t, 4>& v)
{
    inputs.uniform(name).setIVec4(v.data());
}

// Pipelines are made per use: the thread storage caches the linked programs.
std::shared_ptr<NYLpp::Pipeline> fullscreenProgram(NYLpp::ThreadLocalStorage& storage, bool transforms,
                                                   std::string_view fragmentMain)
{
    const ST::Pieces vertex{ST::vertexPreamble(),
                            transforms ? ST::fullscreenVertexWithTransforms() : ST::fullscreenVertex()};
    const ST::Pieces fragment{ST::fragmentPreamble(), fragmentMain};
    return storage.createPipeline({vertex.source(), fragment.source()});
}

} // namespace

EngineTileOutput::EngineTileOutput(EngineGpuResources& resources, const EngineTileOutputDesc& desc)
    : resources_(&resources), grid_(desc.grid), tile_(desc.tile), region_(desc.region)
{
    slot_ = &grid_->slotFor(tile_);
    flags_ = ((desc.options & KeepContent) ? KeepBit : 0) | ((desc.options & ExtendRegion) ? ExtendBit : 0) |
             ((desc.options & Usage40) ? Usage40Bit : 0) | ((desc.options & NoBlockLayout) ? 0 : BlockLayoutBit) |
             ((desc.options & Usage10) ? Usage10Bit : 0) | (grid_->desc().mipmapped ? MipmapsBit : 0) |
             ((tile_.width != grid_->tileWidth() || tile_.height != grid_->tileHeight()) ? OtherTileSizeBit : 0);
    if (grid_->mode() != EngineSurfaceGrid::Single)
        region_ = alignedTo4(region_);
    grid_->cache().completeReadbacks();
    acquire();
}

EngineTileOutput::EngineTileOutput(EngineGpuResources& resources, const EngineTileOutputDesc& desc,
                                   std::initializer_list<EngineTileInput*> inputs)
    : EngineTileOutput(resources, desc)
{
    for (EngineTileInput* input : inputs) {
        inputs_.push_back(input);
        input->moveToTile(tile_);
    }
    flags_ &= ~BlockLayoutBit;
    prepare();
    if (surface_)
        adoptSourceBlockSize();
}

EngineTileOutput::~EngineTileOutput()
{
    finish();
}

void EngineTileOutput::makeCurrent(EngineCachedSurface* surface)
{
    if (surface == surface_)
        return;
    if (surface)
        surface->pin();
    if (surface_)
        surface_->release();
    surface_ = surface;
}

void EngineTileOutput::acquire()
{
    EngineSurfaceRef& slot = *slot_;
    if (EngineCachedSurface* q = slot.get()) {
        if (q->hasStorage()) {
            const bool matters = (flags_ & (KeepBit | OtherTileSizeBit)) || !region_.contains(q->bounds());
            if (matters) {
                if (q->refCount() > 1)
                    flags_ |= ReplaceSharedBit;
            } else {
                slot.reset();
            }
        } else if (q->refCount() > 1) {
            slot.reset();
        }
    }
    if (!slot)
        slot = grid_->cache().takeFree();
    makeCurrent(slot.get());
    const bool keepLayout = (flags_ & BlockLayoutBit) && grid_->isTiled() &&
                            (!surface_->hasStorage() || surface_->state() == EngineCachedSurface::BlockLayoutStorage);
    if (!keepLayout)
        flags_ &= ~BlockLayoutBit;
}

void EngineTileOutput::replaceShared()
{
    if (!(flags_ & ReplaceSharedBit))
        return;
    flags_ &= ~ReplaceSharedBit;
    *slot_ = grid_->cache().takeFree();
    makeCurrent(slot_->get());
}

void EngineTileOutput::prepare()
{
    std::unique_ptr<EngineBlockLayout> none;
    prepareStorage(none);
}

void EngineTileOutput::prepareStorage(std::unique_ptr<EngineBlockLayout>& layout)
{
    EngineCachedSurface* s = surface_;
    if (!s)
        return;
    const EngineSurfaceGrid& g = *grid_;
    const EngineRect bounds = s->bounds();
    EngineRect storage;
    if (g.mode() == EngineSurfaceGrid::Single) {
        storage = EngineRect::ofSize(g.width(), g.height());
    } else if (flags_ & OtherTileSizeBit) {
        storage = bounds;
    } else {
        storage = region_.united(bounds);
        if ((flags_ & ExtendBit) && storage != bounds)
            region_ = region_.united(storage.intersected(bounds));
    }
    if (layout) {
        const EngineBlockRect content = layout->allocate(std::uint32_t(storage.area()), g.format());
        if (!layout->hasAtlasLayout()) {
            layout.reset();
            flags_ &= ~BlockLayoutBit;
        } else if (!(flags_ & ExtendBit)) {
            const std::int32_t c = layout->blockSize();
            EngineRect p = EngineRect::empty();
            if (!content.isEmpty())
                p = blocksToPixels({content.x0 + std::uint32_t(layout->originX()),
                                    content.y0 + std::uint32_t(layout->originY()),
                                    content.x1 + std::uint32_t(layout->originX()),
                                    content.y1 + std::uint32_t(layout->originY())},
                                   c);
            p = p.united(bounds);
            region_ = region_.intersected(p);
            if (!region_.isEmpty())
                region_ = blocksToPixels(EngineBlockLayout::blocksFromRect(region_, layout->blockSizeExponent()), c);
            storage = region_.united(bounds);
        }
    }
    s->makeReady((flags_ & OtherTileSizeBit) ? 1u : 0u);
    if (region_.isEmpty()) {
        makeCurrent(nullptr);
        return;
    }
    const std::uint32_t adopt = ((flags_ & ExtendBit) || g.mode() == EngineSurfaceGrid::Single) ? 0u : 1u;
    NYLpp::ThreadLocalStorage& ts = resources_->storage();
    if (!layout) {
        if (!(flags_ & ReplaceSharedBit) && s->state() == EngineCachedSurface::TextureStorage && bounds == storage &&
            s->format() == g.format() && ((s->desc().flags & 1) != 0) == ((flags_ & MipmapsBit) != 0)) {
            s->dropBlockLayout();
            return;
        }
        NYLpp::TextureDesc desc = NYLpp::TextureDesc::fromDesc2D(
            {std::uint32_t(storage.width()), std::uint32_t(storage.height()), (flags_ & MipmapsBit) ? 1u : 0u,
             g.format()},
            NYLpp::UsageSampled | NYLpp::UsageStorage | ((flags_ & Usage10Bit) ? NYLpp::UsageSparse : 0u));
        NYLpp::Texture texture(ts, desc);
        if (s->state() == EngineCachedSurface::TextureStorage)
            resampleInto(texture, storage);
        else if (s->state() == EngineCachedSurface::BlockLayoutStorage)
            unpackInto(texture, storage);
        replaceShared();
        surface_->adoptTexture(std::move(texture), storage, adopt, {g.tileWidth(), g.tileHeight()});
        return;
    }
    layout->uploadLayout(ts);
    const auto atlasSize = layout->atlasPixelSize();
    layout->atlasTexture = NYLpp::Texture(ts, NYLpp::Texture2DDesc{atlasSize[0], atlasSize[1], 0, g.format()});
    if (s->hasStorage())
        blitIntoAtlas(*layout);
    replaceShared();
    exponent_ = layout->blockSizeExponent();
    surface_->adoptBlockLayout(std::move(layout), storage);
    surface_->setFlag(EngineCachedSurface::ExternalStorage, adopt != 0);
}

void EngineTileOutput::resampleInto(NYLpp::Texture& target, const EngineRect& storage)
{
    NYLpp::ThreadLocalStorage& ts = resources_->storage();
    auto program = fullscreenProgram(ts, true, ST::copyMain());
    const EngineRect b = surface_->bounds();
    NYLpp::RenderPass pass(ts, NYLpp::Attachment(target));
    NYLpp::ShaderInputsHandle inputs(program);
    std::array<float, 4> uvtr{1.f, 1.f, 0.f, 0.f};
    if (flags_ & ExtendBit) {
        pass.setViewportRect({b.x0 - storage.x0, b.y0 - storage.y0, b.x1 - storage.x0, b.y1 - storage.y0});
    } else {
        const float bw = float(b.width()), bh = float(b.height());
        uvtr = {float(storage.width()) / bw, float(storage.height()) / bh, float(storage.x0 - b.x0) / bw,
                float(storage.y0 - b.y0) / bh};
    }
    setVec4(*inputs, "uuvtr0", uvtr);
    NYLpp::TextureView view;
    view.levelCount = 1;
    view.layerCount = 1;
    inputs->setTextureSampled("usrcsmp", surface_->texture(), view, EngineTileInput::inputSampler());
    NYLpp::Draw::drawFullscreenTriangle(pass, *inputs);
}

void EngineTileOutput::unpackInto(NYLpp::Texture& target, const EngineRect& storage)
{
    EngineBlockLayout& layout = *surface_->blockLayout();
    const EngineRect b = surface_->bounds();
    NYLpp::ThreadLocalStorage& ts = resources_->storage();
    // The new storage's pixels outside the old surface would be undefined:
    // they start as zero.
    const bool cleared = !(flags_ & ExtendBit) && !b.contains(storage);
    NYLpp::RenderPass pass(ts, NYLpp::Attachment(target, cleared ? std::optional<std::array<float, 4>>(
                                                                       std::array<float, 4>{0.f, 0.f, 0.f, 0.f})
                                                                 : std::nullopt));
    pass.setViewportRect({b.x0 - storage.x0, b.y0 - storage.y0, b.x1 - storage.x0, b.y1 - storage.y0});
    const std::int32_t bs = layout.blockSize();
    const EngineRect target2{b.x0 - layout.originX() * bs, b.y0 - layout.originY() * bs,
                             b.x1 - layout.originX() * bs, b.y1 - layout.originY() * bs};
    unpackBlocks(*resources_, pass, layout.atlasTexture, layout.layoutTexture, blockGridOf(layout), target2);
}

void EngineTileOutput::blitIntoAtlas(EngineBlockLayout& layout)
{
    NYLpp::ThreadLocalStorage& ts = resources_->storage();
    const ST::Pieces vertex{ST::vertexPreamble(), ST::uv[0], ST::tileVertexBody()};
    const ST::Pieces fragment{ST::fragmentPreamble(), ST::copyMain()};
    auto program = ts.createPipeline({vertex.source(), fragment.source()});
    EngineCachedSurface& s = *surface_;
    const std::int32_t c = layout.blockSize();
    const EngineBlockRect b = EngineBlockLayout::blocksFromRect(s.bounds(), layout.blockSizeExponent());
    const EngineBlockRect d{b.x0 - std::uint32_t(layout.originX()), b.y0 - std::uint32_t(layout.originY()),
                            b.x1 - std::uint32_t(layout.originX()), b.y1 - std::uint32_t(layout.originY())};
    const auto atlas = layout.atlasPixelSize();
    NYLpp::RenderPass pass(ts, NYLpp::Attachment(layout.atlasTexture));
    NYLpp::ShaderInputsHandle inputs(program);
    inputs->setTexture("udstlaysmp", layout.layoutTexture, 0, 0);
    setVec4(*inputs, "udstpostr", {2.f / float(atlas[0]), 2.f / float(atlas[1]), -1.f, -1.f});
    setVec4(*inputs, "udstroi", {float(d.x0), float(d.y0), float(d.x1), float(d.y1)});
    const auto [zero, one] = layout.defaultIndices(d);
    if (zero >= 0)
        zeroTexelDrawn_ = true;
    const std::int32_t dflind[2] = {zero, one};
    inputs->uniform("udstdflind").setIVec2(dflind);
    setIVec4(*inputs, "ulaydesc0", {std::int32_t(d.width()), c, std::int32_t(d.x0), std::int32_t(d.y0)});
    EngineBlockLayout* old = s.state() == EngineCachedSurface::BlockLayoutStorage ? s.blockLayout() : nullptr;
    setVec4(*inputs, "ulaydesc1", {old ? float(old->blockSize()) : 0.f, 0.f, 0.f, 0.f});
    NYLpp::TextureView view;
    view.levelCount = 1;
    view.layerCount = 1;
    if (old) {
        const auto oldAtlas = old->atlasPixelSize();
        inputs->setTextureSampled("usrcsmp", old->atlasTexture, view, EngineTileInput::inputSampler());
        inputs->setTexture("usrc0laysmp", old->layoutTexture, 0, 0);
        setVec4(*inputs, "usrc0postr", {1.f / float(oldAtlas[0]), 1.f / float(oldAtlas[1]), 0.f, 0.f});
        const EngineBlockRect l = old->gridRect();
        const std::int32_t ox = layout.originX(), oy = layout.originY();
        setIVec4(*inputs, "usrc0layroi",
                 {std::int32_t(l.x0) - ox, std::int32_t(l.y0) - oy, 1 - (std::int32_t(l.x1) - ox),
                  1 - (std::int32_t(l.y1) - oy)});
    } else {
        const EngineRect sb = s.bounds();
        inputs->setTextureSampled("usrcsmp", s.texture(), view, EngineTileInput::inputSampler());
        EngineTileInput::bindDefaultLayout(*resources_, *inputs, "usrc0laysmp");
        const float sw = float(sb.width()), sh = float(sb.height());
        setVec4(*inputs, "usrc0postr",
                {float(c) / sw, float(c) / sh, float(c * layout.originX() - sb.x0) / sw,
                 float(c * layout.originY() - sb.y0) / sh});
        setIVec4(*inputs, "usrc0layroi", {0, 0, 0, 0});
    }
    NYLpp::Draw::drawArrays(pass, *inputs, &resources_->emptyVertexInput, nullptr, d.width() * d.height() * 6);
}

void EngineTileOutput::adoptSourceBlockSize()
{
    for (EngineTileInput* input : inputs_) {
        input->prepareSurface();
        if (!input->isBoundByCaller() && input->hasBlockLayout())
            exponent_ = input->surface()->blockLayout()->blockSizeExponent();
    }
}

std::array<std::int32_t, 2> EngineTileOutput::layoutOrigin() const
{
    if ((flags_ & BlockLayoutBit) && surface_ && surface_->blockLayout())
        return {surface_->blockLayout()->originX(), surface_->blockLayout()->originY()};
    return {0, 0};
}

std::optional<EngineRect> EngineTileOutput::regionInSurface() const
{
    if (flags_ & BlockLayoutBit)
        return std::nullopt;
    if (!surface_)
        return region_;
    const auto origin = surface_->origin();
    EngineRect r = region_.translated(-origin[0], -origin[1]);
    if (!grid_->isTiled())
        r = r.translated(tile_.originX(), tile_.originY());
    return r;
}

std::optional<EngineRect> EngineTileOutput::viewport() const
{
    if (!surface_ || !surface_->hasStorage())
        return std::nullopt;
    const auto r = regionInSurface();
    if (!r)
        return std::nullopt;
    const auto size = storageTexture(*surface_).size();
    if (r->width() == std::int32_t(size[0]) && r->height() == std::int32_t(size[1]))
        return std::nullopt;
    return r;
}

void EngineTileOutput::setLayoutUniforms(NYLpp::ShaderInputs& inputs)
{
    const bool destinationLayout = (flags_ & BlockLayoutBit) && surface_ && surface_->blockLayout();
    if (exponent_ < 0 && !destinationLayout) {
        blockRect_ = {0, 0, 1, 1};
        setVec4(inputs, "udstpostr", {2.f, 2.f, -1.f, -1.f});
        setIVec4(inputs, "ulaydesc0", {1, 0, 0, 0});
        EngineTileInput::bindDefaultLayout(*resources_, inputs, "udstlaysmp");
        return;
    }
    const std::int32_t e = destinationLayout ? surface_->blockLayout()->blockSizeExponent() : exponent_;
    exponent_ = e;
    const std::int32_t c = 1 << e;
    const EngineBlockRect r = EngineBlockLayout::blocksFromRect(region_, e);
    if (!destinationLayout) {
        blockRect_ = r;
        const float x0 = float(region_.x0), y0 = float(region_.y0), w = float(region_.width()),
                    h = float(region_.height());
        setVec4(inputs, "udstpostr", {float(c) * 2.f / w, float(c) * 2.f / h, -1.f - x0 * 2.f / w, -1.f - y0 * 2.f / h});
        EngineTileInput::bindDefaultLayout(*resources_, inputs, "udstlaysmp");
    } else {
        EngineBlockLayout& layout = *surface_->blockLayout();
        inputs.setTexture("udstlaysmp", layout.layoutTexture, 0, 0);
        const std::uint32_t ox = std::uint32_t(layout.originX()), oy = std::uint32_t(layout.originY());
        blockRect_ = r.isEmpty() ? r : EngineBlockRect{r.x0 - ox, r.y0 - oy, r.x1 - ox, r.y1 - oy};
        const auto atlas = layout.atlasPixelSize();
        setVec4(inputs, "udstpostr", {2.f / float(atlas[0]), 2.f / float(atlas[1]), -1.f, -1.f});
        if (region_.isEmpty())
            setVec4(inputs, "udstroi", {float(region_.x0), float(region_.y0), float(region_.x1), float(region_.y1)});
        else
            setVec4(inputs, "udstroi",
                    {float(region_.x0) / float(c) - float(ox), float(region_.y0) / float(c) - float(oy),
                     float(region_.x1) / float(c) - float(ox), float(region_.y1) / float(c) - float(oy)});
        const auto [zero, one] = layout.defaultIndices(blockRect_);
        const std::int32_t dflind[2] = {zero, one};
        inputs.uniform("udstdflind").setIVec2(dflind);
        if (zero >= 0)
            zeroTexelDrawn_ = true;
    }
    setIVec4(inputs, "ulaydesc0",
             {std::int32_t(blockRect_.width()), destinationLayout ? c : 0, std::int32_t(blockRect_.x0),
              std::int32_t(blockRect_.y0)});
}

void EngineTileOutput::bindSources(NYLpp::ShaderInputs& inputs)
{
    std::array<float, 4> blockSizes{0.f, 0.f, 0.f, 0.f};
    bool any = false;
    for (std::size_t n = 0; n < inputs_.size() && n < 4; ++n) {
        EngineTileInput& input = *inputs_[n];
        if (!input.surface())
            continue;
        any = true;
        if (!input.isBoundByCaller())
            bindSource(inputs, std::int32_t(n), input);
        if (input.hasBlockLayout())
            blockSizes[n] = float(input.surface()->blockLayout()->blockSize());
    }
    if (any)
        setVec4(inputs, "ulaydesc1", blockSizes);
}

void EngineTileOutput::bindSource(NYLpp::ShaderInputs& inputs, std::int32_t n, const EngineTileInput& input)
{
    EngineCachedSurface* s = input.surface();
    if (s && input.hasBlockLayout()) {
        EngineBlockLayout& layout = *s->blockLayout();
        input.bindBlockLayout(inputs, smpNames[n], laysmpNames[n]);
        EngineBlockRect l = layout.gridRect();
        const auto origin = layoutOrigin();
        std::array<std::int32_t, 4> roi{std::int32_t(l.x0), std::int32_t(l.y0), std::int32_t(l.x1), std::int32_t(l.y1)};
        if (writesBlockLayout() && !l.isEmpty()) {
            roi[0] -= origin[0];
            roi[1] -= origin[1];
            roi[2] -= origin[0];
            roi[3] -= origin[1];
        }
        const auto atlas = layout.atlasPixelSize();
        setVec4(inputs, postrNames[n], {1.f / float(atlas[0]), 1.f / float(atlas[1]), 0.f, 0.f});
        setIVec4(inputs, layroiNames[n], {roi[0], roi[1], 1 - roi[2], 1 - roi[3]});
        return;
    }
    if (s && s->state() == EngineCachedSurface::TextureStorage && !s->texture().isEmpty()) {
        input.bindTexture(*resources_, inputs, smpNames[n]);
        setVec4(inputs, postrNames[n], sourceTransformOf(input));
        EngineTileInput::bindDefaultLayout(*resources_, inputs, laysmpNames[n]);
        return;
    }
    EngineTileInput::bindDefaultTexture(*resources_, inputs, smpNames[n]);
    setVec4(inputs, postrNames[n], {0.f, 0.f, 0.f, 0.f});
    EngineTileInput::bindDefaultLayout(*resources_, inputs, laysmpNames[n]);
}

std::array<float, 4> EngineTileOutput::sourceTransform(const EngineRect& b) const
{
    if (b.isEmpty())
        return {0.f, 0.f, -1.f, -1.f};
    float sx, sy, qx, qy;
    if (exponent_ < 0) {
        qx = float(region_.x0);
        qy = float(region_.y0);
        sx = float(region_.width());
        sy = float(region_.height());
    } else {
        const float c = float(1 << exponent_);
        const auto origin = layoutOrigin();
        qx = c * float(origin[0]);
        qy = c * float(origin[1]);
        sx = sy = c;
    }
    const float bw = float(b.width()), bh = float(b.height());
    return {sx / bw, sy / bh, (qx - float(b.x0)) / bw, (qy - float(b.y0)) / bh};
}

std::array<float, 4> EngineTileOutput::sourceTransformOf(const EngineTileInput& input) const
{
    if (!input.surface())
        return {0.f, 0.f, -1.f, -1.f};
    EngineRect b = input.surface()->bounds();
    if (!input.isTiled())
        b = b.translated(-input.key().originX(), -input.key().originY());
    return sourceTransform(b);
}

std::array<float, 4> EngineTileOutput::uvTransform() const
{
    const float w = float(grid_->width()), h = float(grid_->height());
    float sx, sy, qx, qy;
    if (exponent_ < 0) {
        qx = float(region_.x0);
        qy = float(region_.y0);
        sx = float(region_.width());
        sy = float(region_.height());
    } else {
        const float c = float(1 << exponent_);
        const auto origin = layoutOrigin();
        qx = c * float(origin[0]);
        qy = c * float(origin[1]);
        sx = sy = c;
    }
    return {sx / w, sy / h, (float(tile_.originX()) + qx) / w, (float(tile_.originY()) + qy) / h};
}

void EngineTileOutput::draw(NYLpp::ShaderInputs& inputs, const NYLpp::StateOverride* override)
{
    if (!surface_ || !surface_->hasStorage())
        return;
    EngineTileOutputPass pass(*this);
    setUniforms(inputs);
    drawBlocksIn(pass.pass(), inputs, override);
}

void EngineTileOutput::drawBlocksIn(NYLpp::RenderPass& pass, NYLpp::ShaderInputs& inputs,
                                    const NYLpp::StateOverride* override)
{
    const std::uint32_t count = blockRect_.width() * blockRect_.height() * 6;
    if (count > 0)
        NYLpp::Draw::drawArrays(pass, inputs, &resources_->emptyVertexInput, override, count);
    if ((flags_ & BlockLayoutBit) && !zeroTexelDrawn_)
        drawZeroTexel(pass, inputs);
}

void EngineTileOutput::drawZeroTexel(NYLpp::RenderPass& pass, NYLpp::ShaderInputs&)
{
    EngineBlockLayout* layout = surface_ ? surface_->blockLayout() : nullptr;
    if (!layout)
        return;
    const auto [zero, one] = layout->defaultIndices({0, 0, layout->gridWidth(), layout->gridHeight()});
    if (zero < 0)
        return;
    NYLpp::ThreadLocalStorage& ts = resources_->storage();
    auto program = fullscreenProgram(ts, false, ST::zeroMain());
    NYLpp::ScopedViewport viewport(pass, {0.f, 0.f, 1.f, 1.f});
    NYLpp::ShaderInputsHandle clear(program);
    NYLpp::Draw::drawFullscreenTriangle(pass, *clear);
    zeroTexelDrawn_ = true;
}

void EngineTileOutput::finish()
{
    makeCurrent(nullptr);
}

EngineTileOutputPass::EngineTileOutputPass(EngineTileOutput& output, std::optional<std::array<float, 4>> clearColor)
{
    EngineCachedSurface* s = output.surface();
    NYLpp::Texture& target = storageTexture(*s);
    const std::optional<EngineRect> viewport = output.viewport();
    pass_ = std::make_unique<NYLpp::RenderPass>(output.resources().storage(),
                                                NYLpp::Attachment(target, viewport ? std::nullopt : clearColor));
    if (viewport) {
        pass_->setViewportRect({viewport->x0, viewport->y0, viewport->x1, viewport->y1});
        if (clearColor)
            output.resources().fillUniformColor(*pass_, *clearColor);
    }
}

EngineTileOutputPass::~EngineTileOutputPass() = default;

void bindSourceUv(EngineGpuResources& resources, NYLpp::ShaderInputs& inputs, std::int32_t n,
                  const EngineTileInput& input, const std::array<float, 4>& t)
{
    EngineCachedSurface* s = input.surface();
    const auto tile = s ? s->tileSize() : std::array<std::int32_t, 2>{1, 1};
    const float tw = float(tile[0]), th = float(tile[1]);
    if (s && input.hasBlockLayout()) {
        EngineBlockLayout& layout = *s->blockLayout();
        input.bindBlockLayout(inputs, smpNames[n], laysmpNames[n]);
        const float b = float(layout.blockSize());
        setVec4(inputs, uvtrNames[n], {tw / b * t[0], th / b * t[1], tw / b * t[2], th / b * t[3]});
        const auto atlas = layout.atlasPixelSize();
        setVec4(inputs, postrNames[n], {1.f / float(atlas[0]), 1.f / float(atlas[1]), 0.f, 0.f});
        const std::int32_t ox = layout.originX(), oy = layout.originY();
        setIVec4(inputs, layroiNames[n],
                 {ox, oy, 1 - (ox + std::int32_t(layout.gridWidth())), 1 - (oy + std::int32_t(layout.gridHeight()))});
        return;
    }
    if (s && s->state() == EngineCachedSurface::TextureStorage && !s->texture().isEmpty()) {
        input.bindTexture(resources, inputs, smpNames[n]);
        const EngineRect b = s->bounds();
        const float bw = float(b.width()), bh = float(b.height());
        setVec4(inputs, postrNames[n],
                {tw * t[0] / bw, th * t[1] / bh, (tw * t[2] - float(b.x0)) / bw, (th * t[3] - float(b.y0)) / bh});
        EngineTileInput::bindDefaultLayout(resources, inputs, laysmpNames[n]);
        return;
    }
    EngineTileInput::bindDefaultTexture(resources, inputs, smpNames[n]);
    setVec4(inputs, postrNames[n], {0.f, 0.f, 0.f, 0.f});
    EngineTileInput::bindDefaultLayout(resources, inputs, laysmpNames[n]);
}

std::array<float, 4> gridToTileUv(const EngineTileInput& input)
{
    const EngineSurfaceGrid* grid = input.reader().grid();
    if (!grid || !input.isTiled())
        return {1.f, 1.f, 0.f, 0.f};
    return {float(grid->columns()), float(grid->rows()), -float(input.key().x), -float(input.key().y)};
}

} // namespace Zdk::PaintEngine
