#pragma once
// The setup a node's createTileRenderer receives, the writer target through
// which renderers write the node's output tiles, and the renderer bases with
// one, two and three inputs (pin 0 background or main source, pin 1
// foreground, pin 2 mask).
#include "paintengine/renderers/EngineRenderContext.h"
#include "paintengine/renderers/EngineShaderTexts.h"
#include "paintengine/renderers/EngineTileRenderer.h"
#include "paintengine/surfaces/EngineSurfaceReader.h"

#include "gl/nylpp/PixelFormat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace Zdk::NYLpp {
class Pipeline;
struct StateSettingList;
} // namespace Zdk::NYLpp

namespace Zdk::PaintEngine {

class EngineUVTileJob;

struct EngineTileRendererSetup {
    explicit EngineTileRendererSetup(const EngineRenderRequest& request);

    // Queues a new renderer in the pass's list, which takes ownership.
    void adopt(std::unique_ptr<EngineTileRendererBase> renderer) const;

    EngineRenderContext* context;
    EngineTileRendererList* renderers;
    EngineUVTileJob* job;
    std::int32_t log2Width;
    std::int32_t log2Height;
    NYLpp::PixelLayout layout;
};

// Binds a renderer to its node's output grid for one run: opens the job's
// write, creates the grid when the node has none, and takes over the
// surfaces of input 0 when the job renders in place.
class EngineTileWriterTarget {
public:
    explicit EngineTileWriterTarget(const EngineTileRendererSetup& setup);
    ~EngineTileWriterTarget();
    EngineTileWriterTarget(const EngineTileWriterTarget&) = delete;
    EngineTileWriterTarget& operator=(const EngineTileWriterTarget&) = delete;

    class TileScope {
    public:
        TileScope(EngineTileWriterTarget& target, std::int32_t x, std::int32_t y);
        ~TileScope() { close(); }
        TileScope(const TileScope&) = delete;
        TileScope& operator=(const TileScope&) = delete;

        EngineSurfaceRef& slot() { return *slot_; }
        // The dirty rectangle accumulated for the tile (tile-local).
        const EngineRect& accumulated() const { return *accumulator_; }
        // Reports a written rectangle to the job's consumers.
        void commit(const EngineRect& region);
        void close();
        // Takes the tile's surface away from consumers that share it.
        void prepareWrite();
        EngineTileKey key() const;

    private:
        EngineTileWriterTarget* target_;
        std::int32_t x_, y_;
        EngineSurfaceRef* slot_;
        EngineRect* accumulator_;
        bool open_ = true;
    };

    EngineSurfaceGrid& grid() const { return *grid_; }
    std::array<std::int32_t, 4> extent() const { return extent_; }
    EngineRenderContext& context() const { return *context_; }
    EngineUVTileJob& job() const { return *job_; }
    EngineUVTileJob* inPlaceSource() const { return inPlaceSource_; }
    bool accumulates() const { return accumulate_; }
    bool alwaysAllocates() const { return alwaysAllocate_; }
    EngineRect outputRegion() const { return EngineRect::ofSize(extent_[2], extent_[3]); }

private:
    EngineRenderContext* context_;
    EngineUVTileJob* job_;
    EngineSurfaceGrid* grid_;
    std::array<std::int32_t, 4> extent_;
    EngineUVTileJob* inPlaceSource_ = nullptr;
    bool accumulate_;
    bool alwaysAllocate_;
};

class EngineTileRendererWriterBase : public EngineTileRendererBase {
public:
    explicit EngineTileRendererWriterBase(const EngineTileRendererSetup& setup);
    std::array<std::int32_t, 4> extent() const override { return target_.extent(); }
    std::uint32_t batchFlags() const override { return flags_; }
    EngineRect outputRegion() const { return target_.outputRegion(); }

protected:
    EngineGpuResources& resources() const { return target_.context().device().resources(); }
    NYLpp::ThreadLocalStorage* storage_;
    EngineTileWriterTarget target_;
    std::uint32_t flags_ = 0;
};

class EngineTileRendererBinaryBase : public EngineTileRendererWriterBase {
public:
    explicit EngineTileRendererBinaryBase(const EngineTileRendererSetup& setup);
    // Each reader releases its source tile (pin 0 not when rendering in place).
    void finishTile(std::int32_t x, std::int32_t y);
    EngineSurfaceRef newOutputSurface() const { return target_.grid().cache().takeFree(); }

protected:
    EngineDagNodeReader background_;
    EngineDagNodeReader mask_;
};

class EngineTileRendererTernaryBase : public EngineTileRendererBinaryBase {
public:
    explicit EngineTileRendererTernaryBase(const EngineTileRendererSetup& setup);
    void finishTile(std::int32_t x, std::int32_t y);
    // The fragment switch text of the connected inputs.
    std::string_view sourceSwitches() const;
    EngineRect foregroundBounds(const EngineTileKey& key) const;
    // The tile vertex stage with the connected sources' switches and the
    // given fragment stage.
    std::shared_ptr<NYLpp::Pipeline> createPipeline(const ShaderTexts::Pieces& fragment, bool destinationUv,
                                                    std::initializer_list<NYLpp::StateSettingList> state = {});

protected:
    EngineDagNodeReader foreground_;
};

} // namespace Zdk::PaintEngine
