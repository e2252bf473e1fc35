#pragma once
// Stands in for a bypassed UV-tile node during a render pass: it draws
// nothing, and for every tile forwards the node's pending dirty rectangle
// to the node's consumers in the same tile order as real rendering.
#include "paintengine/renderers/EngineTileRenderer.h"

namespace Zdk::PaintEngine {

class EngineUVTileJob;

class EngineTileRendererPassthru : public EngineTileRendererBase {
public:
    // Sets the job's Writing flag.
    explicit EngineTileRendererPassthru(EngineUVTileJob& job);
    // Marks the job written and released and its node without pending change.
    ~EngineTileRendererPassthru() override;
    std::array<std::int32_t, 4> extent() const override { return extent_; }
    void renderTile(std::int32_t x, std::int32_t y) override;

private:
    EngineUVTileJob* job_;
    std::array<std::int32_t, 4> extent_;
};

} // namespace Zdk::PaintEngine
