#pragma once
// The engine's outputs and its main render pass over them. The output set
// keeps the outputs by result key and lists those that wait for rendering;
// the render pass makes one job per UV-tile record reachable from the listed
// outputs, orders them inputs first, plans them (skips, bypasses, folds,
// in-place rendering), schedules their tile renderers in batches and
// finishes every output.
#include "paintengine/renderers/EngineOutput.h"
#include "paintengine/renderers/EngineRenderContext.h"
#include "paintengine/renderers/EngineTileRenderer.h"
#include "paintengine/renderers/EngineUVTileJob.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Zdk::PaintEngine {

class EngineObjectRegistry;

class EngineOutputSet {
public:
    using ChangedCallback = std::function<void(std::uint64_t key)>;

    // Makes and binds an output, brings the graph up to date through
    // `updateGraph`, adopts the previous output of the result and lists it
    // for rendering (mode 0: marks its tile's stored content instead).
    // Returns null when binding failed.
    EngineOutput* createOutput(const EngineOutputRequest& request, const EngineOutputOptions& options, std::uint64_t key,
                               EngineOutput* previous, const EngineObjectRegistry& objects,
                               const std::function<void()>& updateGraph);
    EngineOutput* createExternal(EngineExternalSource source, const EngineOutputOptions& options, std::uint64_t key);
    // After a change application: released outputs go; the others are
    // checked and reported once when they need an update.
    void refreshAfterChanges(const ChangedCallback& changed);
    // Lists an output for rendering again.
    void requestRender(EngineOutput& output);
    EngineOutput* find(std::uint64_t key) const;
    void erase(std::uint64_t key);
    EngineOutputPendingList& pending() { return pending_; }
    std::size_t size() const { return outputs_.size(); }

private:
    std::map<std::uint64_t, std::unique_ptr<EngineOutput>> outputs_;
    EngineOutputPendingList pending_;
};

struct EngineRenderPassRequest {
    EngineMaterialRecord* material = nullptr;
    EngineOutputSet* outputs = nullptr;
    std::uint64_t frameStamp = 0;
    // Every output of the pass is final: packing waits for the whole budget.
    bool allFinal = false;
    std::optional<std::uint64_t> budget;
    EngineUVTileJob::ContentCheck contentCheck;
    std::function<std::optional<EngineStoredContent>(std::int64_t id)> storedContent;
    // Called for each finished output.
    std::function<void(EngineOutput&)> finished;
};

struct EngineRenderPassStatistics {
    std::size_t jobs = 0;
    std::size_t scheduled = 0;
    std::size_t skipped = 0;
    std::size_t bypassed = 0;
    std::size_t outputs = 0;
};

// Runs one render pass over the listed outputs of the request.
EngineRenderPassStatistics runRenderPass(const EngineRenderPassRequest& request);

// The compositing invalidation of objects that changed only some UV tiles.
bool invalidateUVTiles(EngineCompositingBase& object, EngineRenderContext& context);
void resolveUVTiles(EngineCompositingBase& object, EngineRenderContext& context);

} // namespace Zdk::PaintEngine
