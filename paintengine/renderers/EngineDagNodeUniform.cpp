#include "paintengine/renderers/EngineDagNodeUniform.h"

#include "paintengine/renderers/EngineUVTileJob.h"
#include "paintengine/surfaces/EngineBlockLayout.h"

#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <cmath>

namespace Zdk::PaintEngine {

EngineUniformFiller::EngineUniformFiller(EngineGpuResources& resources, EngineSurfaceGrid& grid,
                                         const std::array<float, 4>& color)
    : resources_(&resources), grid_(&grid), color_(color)
{
    const std::uint32_t channels = NYLpp::pixelFormatInfo(grid.format()).componentCount;
    if (channels != 4)
        color_ = {(color[0] + color[1] + color[2]) / 3.f, color[3], 0.f, 0.f};
    isZero_ = color_ == std::array<float, 4>{0.f, 0.f, 0.f, 0.f};
    isOne_ = true;
    for (std::uint32_t c = 0; c < std::min<std::uint32_t>(channels, 4); ++c)
        isOne_ = isOne_ && color_[c] == 1.f;
}

void EngineUniformFiller::fill(std::int32_t, std::int32_t)
{
    if (!surface_) {
        surface_ = grid_->cache().takeFree();
        if (!isZero_) {
            const std::int32_t tw = grid_->tileWidth(), th = grid_->tileHeight();
            auto layout = std::make_unique<EngineBlockLayout>(tw, th, EngineRect::ofSize(tw, th));
            layout->setConstantContent(isOne_ ? 1 : 2);
            layout->uploadLayout(resources_->storage());
            // One slot of the atlas: texel (0, 0) holds 0, (1, 0) 1.0, (2, 0) the colour.
            const std::uint32_t z = std::uint32_t(layout->blockSize());
            layout->atlasTexture = resources_->createFilledTexture({z, z, 0, grid_->format()}, color_);
            {
                NYLpp::RenderPass pass(resources_->storage(), NYLpp::Attachment(layout->atlasTexture));
                pass.setViewportRect({0, 0, 1, 1});
                resources_->fillUniformColor(pass, {0.f, 0.f, 0.f, 0.f});
                pass.setViewportRect({1, 0, 2, 1});
                resources_->fillUniformColor(pass, {1.f, 1.f, 1.f, 1.f});
            }
            surface_->adoptBlockLayout(std::move(layout), EngineRect::ofSize(tw, th));
        }
    }
    for (std::size_t i = 0; i < grid_->slotCount(); ++i)
        grid_->slot(i) = surface_;
}

EngineDagNodeUniform::TileRenderer::TileRenderer(const EngineTileRendererSetup& setup, const std::array<float, 4>& color)
    : EngineTileRendererWriterBase(setup), filler_(resources(), target_.grid(), color)
{
}

void EngineDagNodeUniform::TileRenderer::renderTile(std::int32_t x, std::int32_t y)
{
    EngineTileWriterTarget::TileScope scope(target_, x, y);
    filler_.fill(x, y);
    scope.commit(outputRegion());
    scope.close();
}

void EngineDagNodeUniform::solveTile(EngineDagNodeUVTile& tile)
{
    const bool black = std::abs(color[0]) <= 1e-5f && std::abs(color[1]) <= 1e-5f && std::abs(color[2]) <= 1e-5f;
    if (black && (channel() == 0 || color[3] == 0.f)) {
        tile.forwardMode = 1;
        tile.forward.reset(SolvedPtr::Empty);
    }
}

void EngineDagNodeUniform::createTileRenderer(EngineRenderRequest& request)
{
    const EngineTileRendererSetup setup(request);
    setup.adopt(std::make_unique<TileRenderer>(setup, color));
}

} // namespace Zdk::PaintEngine
