#include "paintengine/renderers/EngineTileRendererBases.h"

#include "paintengine/graph/EngineDagNodeBase.h"
#include "paintengine/renderers/EngineUVTileJob.h"

#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/ThreadLocalStorage.h"

namespace Zdk::PaintEngine {
namespace {
namespace ST = ShaderTexts;
}

EngineTileRendererSetup::EngineTileRendererSetup(const EngineRenderRequest& request)
    : context(request.context)
    , renderers(request.renderers)
    , job(request.job)
    , log2Width(request.job->log2Width)
    , log2Height(request.job->log2Height)
    , layout(request.job->format)
{
}

void EngineTileRendererSetup::adopt(std::unique_ptr<EngineTileRendererBase> renderer) const
{
    renderers->addOwned(std::move(renderer));
}

EngineTileWriterTarget::EngineTileWriterTarget(const EngineTileRendererSetup& setup)
    : context_(setup.context), job_(setup.job)
{
    EngineDagNodeUVTile& node = *job_->node;
    job_->beginWriting();
    const NYLpp::PixelFormat format = NYLpp::pixelFormatFromLayout(setup.layout);
    if (!node.hasSurface() || node.surface->format() != format ||
        !node.surface->hasLayoutFor(1 << setup.log2Width, 1 << setup.log2Height, EngineSurfaceGrid::Tiled))
        node.setSurface(EngineSurfaceGrid(context_->device().surfaceCache(), EngineSurfaceGrid::Tiled,
                                          {1 << setup.log2Width, 1 << setup.log2Height, false, format}));
    grid_ = &*node.surface;
    if (job_->flags & EngineUVTileJob::TakeFirstInputSurface) {
        if (EngineUVTileJob* source = job_->acquireInput(0)) {
            EngineDagNodeUVTile& input = *source->node;
            if (input.hasSurface() && input.surface->format() == format &&
                input.surface->layout() == grid_->layout())
                inPlaceSource_ = source;
            else
                source->releaseUse();
        }
    }
    extent_ = grid_->extent();
    accumulate_ = (job_->flags & (EngineUVTileJob::ValidKind0 | EngineUVTileJob::ValidKind1)) &&
                  (job_->flags & EngineUVTileJob::TileLocal);
    alwaysAllocate_ = (job_->flags & EngineUVTileJob::InPlaceApproved) != 0;
}

EngineTileWriterTarget::~EngineTileWriterTarget()
{
    job_->finishWriting();
    if (inPlaceSource_)
        inPlaceSource_->releaseUse();
}

EngineTileWriterTarget::TileScope::TileScope(EngineTileWriterTarget& target, std::int32_t x, std::int32_t y)
    : target_(&target), x_(x), y_(y)
{
    slot_ = &target.grid_->surfaceAt(x, y);
    accumulator_ = &target.job_->node->dirtyGrid.cell(x, y);
    if (EngineUVTileJob* source = target.inPlaceSource_) {
        EngineSurfaceRef& from = source->node->surface->surfaceAt(x, y);
        if (from) {
            *slot_ = std::move(from);
            from.reset();
        }
    }
}

EngineTileKey EngineTileWriterTarget::TileScope::key() const
{
    return {x_, y_, target_->extent_[2], target_->extent_[3]};
}

void EngineTileWriterTarget::TileScope::commit(const EngineRect& region)
{
    if (!region.isEmpty())
        target_->job_->addDirtyRect(x_, y_, region);
}

void EngineTileWriterTarget::TileScope::close()
{
    if (!open_)
        return;
    open_ = false;
    *accumulator_ = EngineRect::empty();
    if (EngineUVTileJob* source = target_->inPlaceSource_) {
        EngineDagNodeReader reader(source);
        reader.releaseTileAt(x_, y_);
    }
}

void EngineTileWriterTarget::TileScope::prepareWrite()
{
    if (*slot_ && slot_->get()->refCount() > 1)
        target_->job_->detachSharedSurface(**slot_, x_, y_);
}

EngineTileRendererWriterBase::EngineTileRendererWriterBase(const EngineTileRendererSetup& setup)
    : storage_(&setup.context->device().storage()), target_(setup)
{
}

EngineTileRendererBinaryBase::EngineTileRendererBinaryBase(const EngineTileRendererSetup& setup)
    : EngineTileRendererWriterBase(setup), background_(*setup.job, 0), mask_(*setup.job, 2)
{
}

void EngineTileRendererBinaryBase::finishTile(std::int32_t x, std::int32_t y)
{
    if (!target_.inPlaceSource())
        background_.releaseTileAt(x, y);
    mask_.releaseTileAt(x, y);
}

EngineTileRendererTernaryBase::EngineTileRendererTernaryBase(const EngineTileRendererSetup& setup)
    : EngineTileRendererBinaryBase(setup), foreground_(*setup.job, 1)
{
}

void EngineTileRendererTernaryBase::finishTile(std::int32_t x, std::int32_t y)
{
    EngineTileRendererBinaryBase::finishTile(x, y);
    foreground_.releaseTileAt(x, y);
}

std::string_view EngineTileRendererTernaryBase::sourceSwitches() const
{
    static constexpr std::string_view texts[8] = {
        "",
        "#define ZDK_SL_SRC0 1 \n",
        "#define ZDK_SL_SRC1 1 \n",
        "#define ZDK_SL_SRC1 1 \n #define ZDK_SL_SRC0 1 \n",
        "#define ZDK_SL_SRC2 1 \n",
        "#define ZDK_SL_SRC2 1 \n#define ZDK_SL_SRC0 1 \n",
        "#define ZDK_SL_SRC2 1 \n #define ZDK_SL_SRC1 1 \n",
        "#define ZDK_SL_SRC2 1 \n #define ZDK_SL_SRC1 1 \n #define ZDK_SL_SRC0 1 \n",
    };
    const std::uint32_t index = (background_.grid() ? 1 : 0) | (foreground_.grid() ? 2 : 0) | (mask_.grid() ? 4 : 0);
    return texts[index];
}

EngineRect EngineTileRendererTernaryBase::foregroundBounds(const EngineTileKey& key) const
{
    return foreground_.tileBounds(key);
}

std::shared_ptr<NYLpp::Pipeline> EngineTileRendererTernaryBase::createPipeline(
    const ST::Pieces& fragment, bool destinationUv, std::initializer_list<NYLpp::StateSettingList> state)
{
    ST::Pieces vertex{ST::vertexPreamble()};
    vertex.addIf(background_.grid() != nullptr, ST::uv[0])
        .addIf(foreground_.grid() != nullptr, ST::uv[1])
        .addIf(mask_.grid() != nullptr, ST::uv[2])
        .addIf(destinationUv, ST::uvDst)
        .add(ST::tileVertexBody());
    return storage_->createPipeline({vertex.source(), fragment.source()}, state);
}

} // namespace Zdk::PaintEngine
