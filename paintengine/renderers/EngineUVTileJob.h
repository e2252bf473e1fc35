#pragma once
// The per-pass record of one UV tile of one graph node: links to the jobs
// of its inputs and consumers, use counts (whole and per tile), its own
// dirty rectangles, and a flag word that decides whether the node is
// rendered, skipped, bypassed or rendered into another node's surface.
// Jobs live for one render pass; the pass makes them lazily from its
// outputs, orders them, plans them and deletes them at its end.
#include "paintengine/graph/EngineDirtyGrid.h"

#include "gl/nylpp/PixelFormat.h"

#include <boost/container/small_vector.hpp>
#include <boost/noncopyable.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Zdk::PaintEngine {

class EngineCachedSurface;
class EngineDagNodeBase;
class EngineDagNodeUVTile;
class EngineOutput;
class EngineRenderContext;
class EngineSurfaceCache;
class EngineTileRendererList;
struct EngineStoredContent;

class EngineUVTileJob : boost::noncopyable {
public:
    enum Flag : std::uint32_t {
        FoldSecondInput = 0x1,
        FoldChain = 0x2,
        TileLocal = 0x4,
        InPlaceFirstInput = 0x8,
        NoBatchedConsumer = 0x10,
        TakeFirstInputSurface = 0x20,
        SingleChannelNode = 0x40,
        NodeWide = 0x80,
        SolveWithCompositing = 0x100,
        SeveralInputsRendered = 0x200,
        HasContent = 0x400,
        KeepSurfaces = 0x800,
        Dirty = 0x1000,
        ValidKind0 = 0x2000,
        ValidKind1 = 0x4000,
        ValidKind2 = 0x8000,
        HasOutputs = 0x10000,
        OutputIncomplete = 0x20000,
        OutputPending = 0x40000,
        Bypassed = 0x80000,
        Skipped = 0x100000,
        Eligible = 0x200000,
        InPlaceApproved = 0x400000,
        SurfaceLent = 0x800000,
        Scheduled = 0x1000000,
        Writing = 0x2000000,
        Written = 0x4000000,
        Released = 0x8000000,
    };

    struct InputEntry {
        // The input's UV-tile node while the job is built, its job once linked.
        EngineDagNodeUVTile* node = nullptr;
        EngineUVTileJob* job = nullptr;
        std::uint32_t count = 0;
    };

    // Whether the content a node names as stored still exists.
    using ContentCheck = std::function<bool(std::int64_t id)>;
    using WorkList = std::vector<EngineUVTileJob*>;

    // The node's job, made when it has none.
    static EngineUVTileJob* obtain(EngineDagNodeUVTile& node, std::uint64_t frameStamp, const ContentCheck& check);
    EngineUVTileJob(EngineDagNodeUVTile& node, std::uint64_t frameStamp);
    ~EngineUVTileJob();

    // --- bookkeeping (one UV-tile job) ---
    void linkInputs();
    bool attachOutput(EngineOutput& output);
    void setStoredContent(std::int64_t id);
    void addDirtyRect(std::int32_t x, std::int32_t y, const EngineRect& rect);
    void flushTile(std::int32_t x, std::int32_t y);
    void allocateSurface(EngineSurfaceCache& cache);
    EngineUVTileJob* acquireInput(std::size_t index);
    void addUses(std::uint32_t n);
    void addInputUses(std::size_t index, std::uint32_t n);
    void releaseUses(std::uint32_t n);
    void releaseOne() { releaseUses(1); }
    void releaseUse();
    void releaseInputsFrom(std::size_t index);
    void release();
    void relinkInput(std::size_t index, EngineUVTileJob* job);
    static void removeConsumer(EngineUVTileJob& input, EngineUVTileJob* consumer);
    static EngineUVTileJob* resolveBypass(EngineUVTileJob* job);
    bool isBypassed() const { return (flags & Bypassed) != 0; }
    bool canJoinBatch() const;
    bool isPlainDirty() const;
    void refreshEligibility();
    void beginWriting();
    bool isQueueable() const;
    bool isContentOnly() const { return (flags & (HasContent | Dirty)) == HasContent; }
    std::int32_t channelCount() const { return format.componentCount; }

    // --- planning and scheduling ---
    static void planAll(const std::vector<EngineUVTileJob*>& jobs);
    void chooseSurfaces();
    void finalizePlan();
    void invalidate(WorkList& work);
    void bypass(WorkList& work);
    void markSolved(WorkList& work);
    static void resolveConsumers(const std::vector<EngineUVTileJob*>& jobs, WorkList& work);
    static void planDirty(WorkList& work);
    static void propagateSkip(EngineUVTileJob* job);
    void scheduleRender(EngineRenderContext& context, EngineTileRendererList& renderers);
    void schedulePassthru(EngineTileRendererList& renderers);
    void finishWriting();
    void restoreContent(EngineRenderContext& context, const EngineStoredContent& stored);
    void createBlankContent(EngineRenderContext& context);
    void detachSharedSurface(EngineCachedSurface& surface, std::int32_t x, std::int32_t y);
    void clearKeepDownstream();
    // Queues the job: clears Eligible and appends it when it is queueable.
    void queueInto(WorkList& work);

    // The per-tile count of a tile.
    std::uint32_t& tileUse(std::int32_t x, std::int32_t y) { return tileUses[std::size_t(x + y * tileColumns)]; }
    std::int32_t tileSize(int axis) const { return dirty.layout()[2 + axis]; }

    EngineDagNodeBase* owner;
    EngineDirtyGrid dirty;
    std::shared_ptr<void> extra;
    EngineOutput* outputs = nullptr; // singly linked through the outputs' job links
    std::int64_t order = -1;
    std::uint32_t flags;
    EngineDagNodeUVTile* node;
    std::uint32_t useCount = 0;
    EngineUVTileJob* surfaceOwner = nullptr;
    boost::container::small_vector<EngineUVTileJob*, 8> consumers;
    boost::container::small_vector<InputEntry, 4> inputs;
    NYLpp::PixelLayout format;
    std::int32_t log2Width = 0;
    std::int32_t log2Height = 0;
    std::int32_t tileColumns = 0;
    std::int32_t tileRows = 0;
    boost::container::small_vector<std::uint32_t, 16> tileUses;
};

// Stored content a content-only job may restore.
struct EngineStoredContent {
    bool holdsPixels = false;
    std::int32_t width = 0;
    std::int32_t height = 0;
    NYLpp::PixelFormat format = 0;
    const void* pixels = nullptr;
    std::uint64_t rowPitch = 0;
};

} // namespace Zdk::PaintEngine
