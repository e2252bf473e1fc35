#include "paintengine/renderers/EngineOutput.h"

#include "paintengine/graph/EngineChannelKinds.h"
#include "paintengine/graph/EngineCompositingBase.h"
#include "paintengine/graph/EngineDagNodeBase.h"
#include "paintengine/graph/EngineObjectRegistry.h"
#include "paintengine/mesh/EnginePyramidFill.h"
#include "paintengine/renderers/EngineOutputPostProcess.h"
#include "paintengine/renderers/EngineRenderContext.h"
#include "paintengine/renderers/EngineTileRenderer.h"
#include "paintengine/renderers/EngineTileRendererCopy.h"
#include "paintengine/renderers/EngineUVTileJob.h"
#include "paintengine/seams/EngineMaterial.h"
#include "paintengine/surfaces/EngineSurfaceReader.h"

#include "zdkqt/DebugStreams.h"

#include <bit>

namespace Zdk::PaintEngine {
namespace {

std::int32_t floorLog2(std::int32_t v)
{
    return v > 0 ? std::int32_t(std::bit_width(std::uint32_t(v))) - 1 : 0;
}

} // namespace

EngineOutput::EngineOutput(const EngineOutputRequest& request, const EngineOutputOptions& options, std::uint64_t key)
    : EngineDagLink(Output), key_(key), request_(request), options_(options), validity_(options.mode == 0 ? allOnes : 0)
{
}

EngineOutput::EngineOutput(EngineExternalSource source, const EngineOutputOptions& options, std::uint64_t key)
    : EngineOutput(source.request, options, key)
{
    external_ = std::move(source);
}

EngineOutput::~EngineOutput()
{
    external_.reset();
    result_.reset();
    solved_.reset(SolvedPtr::Empty);
    if (job_) {
        // The job keeps a list of its outputs: leave it.
        for (EngineOutput** o = &job_->outputs; *o; o = &(*o)->nextInJob) {
            if (*o == this) {
                *o = nextInJob;
                break;
            }
        }
    }
}

bool EngineOutput::bind(const EngineObjectRegistry& objects)
{
    EngineObjectBase* object = objects.find(request_.objectId);
    if (!object) {
        dbgError(QStringLiteral("EngineOutput")).noquote().nospace()
            << "Data object '" << request_.objectId << "' is not found. Invalid render result.";
        return false;
    }
    if (!object->isCompositing()) {
        dbgError(QStringLiteral("EngineOutput")).noquote().nospace()
            << "Data object '" << request_.objectId << "' is not a compositing node. Invalid render result.";
        return false;
    }
    compositing_ = static_cast<EngineCompositingBase*>(object);
    auto [input, output] = compositing_->dagZezuros(request_.channel);
    EngineDagPinBase* pin = nullptr;
    switch (request_.pinSelector) {
    case 0:
        pin = output;
        break;
    case 1:
        pin = input;
        break;
    case 2:
        if (EngineDagNodeBase* node = output->resolve(); node && node->owner() == compositing_) {
            if (EngineDagNodeInput* in = node->inputIfAny(1))
                pin = in->source();
        }
        break;
    default:
        break;
    }
    connect(pin);
    return true;
}

std::uint32_t EngineOutput::updateSolved()
{
    SolvedPtr n;
    if (EngineDagNodeBase* node = sourceNode()) {
        if (EngineDagNodeUVTile* record = node->tileForUV(request_.uv)) {
            if (record->forwardMode == 1)
                n = record->forward;
            else
                n.set(record);
        }
    }
    if (!n.differs(solved_))
        return allOnes;
    const SolvedPtr* walk = &n;
    std::uint32_t mask = 0;
    for (;;) {
        if (!walk->differs(solved_)) {
            mask = 7;
            break;
        }
        EngineDagNodeUVTile* t = walk->liveTarget();
        if (!t || t->forwardMode != 2)
            break;
        walk = &t->forward;
    }
    solved_ = n;
    return mask;
}

bool EngineOutput::needsUpdate()
{
    if (!(stateBits_ & Changed))
        return validity_ != allOnes;
    validity_ &= updateSolved();
    if (validity_ != 0 && solved_.liveTarget())
        validity_ &= solved_.liveTarget()->pendingFlags;
    stateBits_ &= ~Changed;
    return validity_ != allOnes;
}

void EngineOutput::adopt(EngineOutput* previous)
{
    if (!previous) {
        stateBits_ &= ~Changed;
        updateSolved();
        return;
    }
    validity_ = previous->validity_;
    solved_ = previous->solved_;
    stateBits_ |= Changed;
    validity_ &= updateSolved();
    if (validity_ != 0 && solved_.liveTarget())
        validity_ &= solved_.liveTarget()->pendingFlags;
    stateBits_ &= ~Changed;
}

void EngineOutput::normalizeOptions(const EngineUVTileJob& job)
{
    if (job.channelCount() == 1)
        options_.alphaMode = 0;
    if (options_.dilation < 0)
        options_.paddingMode = 0;
    if (options_.heightToNormal) {
        options_.alphaMode = 0;
        options_.paddingMode = 0;
    }
    if (options_.mode == 5) {
        const bool resized = request_.sizeLog2[0] >= 0 && request_.sizeLog2[1] >= 0 &&
                             (request_.sizeLog2[0] != job.log2Width || request_.sizeLog2[1] != job.log2Height);
        if (resized || options_.alphaMode == 3 || options_.paddingMode == 3 || options_.heightToNormal)
            options_.mode = 4;
    }
}

bool EngineOutput::isAlreadyComplete() const
{
    EngineDagNodeUVTile* t = solved_.liveTarget();
    if (!t)
        return true;
    if (!t->hasSurface() || t->pendingFlags != allOnes)
        return false;
    for (std::size_t i = 0; i < t->surface->slotCount(); ++i) {
        if (t->surface->slot(i) && t->surface->slot(i)->state() == EngineCachedSurface::Evicted)
            return false;
    }
    return true;
}

bool EngineOutput::wantsWholeRepost() const
{
    return (options_.mode == 4 || options_.mode == 5) && validity_ != 0;
}

void EngineOutput::makeEmptyResult(EngineRenderContext& context)
{
    std::array<std::int32_t, 2> log2{4, 4};
    if (request_.sizeLog2[0] >= 0 && request_.sizeLog2[1] >= 0)
        log2 = request_.sizeLog2;
    else if (job_)
        log2 = {job_->log2Width, job_->log2Height};
    else if (EngineMaterial* material = compositing_ ? engineMaterialOf(compositing_) : nullptr) {
        const auto found = material->findUVTile(request_.uv);
        log2 = material->tileResolutionLog2(found.index);
    }
    validity_ = allOnes;
    const std::int32_t w = 1 << log2[0], h = 1 << log2[1];
    EngineGpuContext& device = context.device();
    if (options_.mode == 1 || options_.alphaMode == 2 || options_.paddingMode == 1) {
        NYLpp::Texture t = device.resources().createFilledTexture(
            {std::uint32_t(w), std::uint32_t(h), 0, NYLpp::FormatRGBA8}, channelBackgroundColor(request_.channel));
        result_.emplace(device.surfaceCache(), std::move(t));
    } else {
        result_.emplace(device.surfaceCache(), EngineSurfaceGrid::Single, EngineSurfaceDesc{w, h, false, 0});
    }
}

void EngineOutput::complete(const EngineOutputRenderRequest& request)
{
    EngineRenderContext& context = *request.context;
    EngineDagNodeUVTile* t = solved_.liveTarget();
    if (t)
        request.renderers->renderAll();
    EngineUVTileJob* j = t && t->job ? EngineUVTileJob::resolveBypass(t->job) : nullptr;
    if (j && ((j->flags & EngineUVTileJob::Skipped) || j->node->hasSurface())) {
        const bool incremental = (options_.mode == 4 || options_.mode == 5) && validity_ != 0 && job_ &&
                                 (job_->flags & (EngineUVTileJob::ValidKind0 | EngineUVTileJob::ValidKind1));
        if ((j->flags & EngineUVTileJob::Skipped) || (incremental && j->dirty.isEmpty())) {
            j->releaseOne();
        } else {
            {
                EngineDagNodeReader reader(j);
                finalize(request, reader, incremental ? &j->dirty : nullptr);
            }
            // The reader over the job gives back the output's use; at the
            // last use the job drops or parks its surfaces.
            j->releaseUse();
        }
        pendingHook.unlink();
        validity_ = allOnes;
        if (options_.storeContentId)
            j->setStoredContent(std::int64_t(key_));
    } else {
        makeEmptyResult(context);
    }
    EngineGpuContext& device = context.device();
    contentSerial_ = device.renderSerial;
    resultFlag_ = result_.has_value() && !(result_->mode() != EngineSurfaceGrid::Single && device.partialContent);
    bounds_ = device.meshBounds;
    job_ = nullptr;
}

void EngineOutput::postProcessExternal(const EngineOutputRenderRequest& request)
{
    if (!external_)
        return;
    EngineGpuContext& device = request.context->device();
    external_->texture.rebindOwner(device.storage());
    EngineSurfaceGrid wrapped(device.surfaceCache(), std::move(external_->texture));
    EngineSurfaceReader reader(&wrapped);
    finalize(request, reader, nullptr);
    EngineCachedSurface* surface = wrapped.slot(0).get();
    if (surface && surface->state() == EngineCachedSurface::TextureStorage)
        external_->texture = std::move(surface->texture());
    if (surface)
        surface->dropStorage();
    pendingHook.unlink();
    validity_ = allOnes;
}

void EngineOutput::finalize(const EngineOutputRenderRequest& request, EngineSurfaceReaderBase& reader,
                            const EngineDirtyGrid* dirty)
{
    EngineRenderContext& context = *request.context;
    EngineGpuContext& device = context.device();
    EngineSurfaceCache& cache = device.surfaceCache();
    EngineSurfaceGrid* source = reader.grid();
    if (!source) {
        makeEmptyResult(context);
        return;
    }
    const std::int32_t w = source->width(), h = source->height();
    const NYLpp::PixelLayout layout = NYLpp::pixelFormatInfo(source->format());
    const std::array<std::int32_t, 2> e{floorLog2(w), floorLog2(h)};
    const std::array<std::int32_t, 2> target =
        (request_.sizeLog2[0] >= 0 && request_.sizeLog2[1] >= 0) ? request_.sizeLog2 : e;
    const bool sameSize = target == e;

    if (options_.mode == 5 && dirty) {
        if (!result_ || result_->width() != w || result_->height() != h || result_->format() != source->format())
            result_.emplace(cache, EngineSurfaceGrid::Tiled, EngineSurfaceDesc{w, h, false, source->format()});
        EngineOutputPostProcess renderer(request, *result_, reader, options_, layout, request_.channel, dirty);
        request.renderers->add(renderer);
        request.renderers->renderAll();
        stateBits_ = (stateBits_ & ~MaskPadded) | (renderer.maskOnlyPadding() ? MaskPadded : 0);
        return;
    }
    if (options_.mode != 1 && options_.alphaMode != 2 && options_.paddingMode != 1 && source->isEmpty()) {
        result_.emplace(cache, EngineSurfaceGrid::Single, EngineSurfaceDesc{w, h, false, source->format()});
        return;
    }
    const bool needsPost = options_.alphaMode == 1 || options_.alphaMode == 2 || options_.paddingMode == 1 ||
                           options_.paddingMode == 2 || options_.flipGreen || options_.heightToNormal ||
                           options_.dilation != 0;
    const bool special = options_.alphaMode == 3 || options_.paddingMode == 3 || options_.heightToNormal ||
                         options_.dilation != 0;
    EngineSurfaceRef current;
    if (special || (!needsPost && !sameSize)) {
        request.renderers->renderAll();
        if (source->columns() == 1 && source->rows() == 1 && source->slot(0) &&
            source->slot(0)->bounds() == EngineRect::ofSize(w, h)) {
            current = source->slot(0);
            reader.releaseAllTiles();
        }
    }
    if (!current && (special || !needsPost)) {
        EngineSurfaceGrid copy(cache, EngineSurfaceGrid::Single, EngineSurfaceDesc{w, h, false, source->format()});
        EngineTileRendererCopy renderer(device.resources(), copy, reader, false);
        request.renderers->add(renderer);
        request.renderers->renderAll();
        current = copy.slot(0);
    }
    if (options_.heightToNormal && current) {
        EngineSurfacePin pin(current.get());
        NYLpp::Texture normal = heightToNormal(context, current->texture());
        current = cache.takeFree();
        current->adoptTexture(std::move(normal), EngineRect::ofSize(w, h), 0, {w, h});
    }
    if ((options_.alphaMode == 3 || options_.paddingMode == 3) && current) {
        EngineSurfacePin pin(current.get());
        const std::int32_t mode = (options_.alphaMode == 3 ? 1 : 0) | (options_.paddingMode == 3 ? 2 : 0);
        NYLpp::Texture filled = pyramidFill(context, mode, current->texture());
        current = cache.takeFree();
        current->adoptTexture(std::move(filled), EngineRect::ofSize(w, h), 0, {w, h});
    }
    if (needsPost) {
        std::optional<EngineSurfaceGrid> currentGrid;
        if (current)
            currentGrid.emplace(current);
        EngineSurfaceReader currentReader(currentGrid ? &*currentGrid : nullptr);
        EngineSurfaceReaderBase& postSource = current ? static_cast<EngineSurfaceReaderBase&>(currentReader) : reader;
        EngineSurfaceGrid* postGrid = postSource.grid();
        EngineSurfaceGrid out(cache, EngineSurfaceGrid::Single,
                              EngineSurfaceDesc{postGrid->width(), postGrid->height(), false, postGrid->format()});
        {
            EngineOutputPostProcess renderer(request, out, postSource, options_,
                                             NYLpp::pixelFormatInfo(postGrid->format()), request_.channel, nullptr);
            request.renderers->add(renderer);
            request.renderers->renderAll();
            stateBits_ = (stateBits_ & ~MaskPadded) | (renderer.maskOnlyPadding() ? MaskPadded : 0);
        }
        current = out.slot(0);
    }
    if (!sameSize && current) {
        EngineSurfacePin pin(current.get());
        NYLpp::Texture resized = device.resources().resizeBySteps(current->texture(), target);
        if (!resized.isEmpty()) {
            const auto size = resized.size();
            current = cache.takeFree();
            current->adoptTexture(std::move(resized),
                                  EngineRect::ofSize(std::int32_t(size[0]), std::int32_t(size[1])), 0,
                                  {std::int32_t(size[0]), std::int32_t(size[1])});
        }
    }
    if (current)
        result_.emplace(current);
    else
        result_.emplace(cache, EngineSurfaceGrid::Single, EngineSurfaceDesc{w, h, false, source->format()});
}

} // namespace Zdk::PaintEngine
