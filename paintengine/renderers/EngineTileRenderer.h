#pragma once
// Tile renderers and the list that runs them. A renderer knows one target
// grid and renders any one tile of it; the list walks all tile positions
// and lets every queued renderer render each tile in queueing order, so a
// chain of renderers that feed each other finishes a tile before the next.
#include <boost/intrusive/list.hpp>
#include <boost/noncopyable.hpp>

#include <array>
#include <cstdint>
#include <memory>

namespace Zdk::PaintEngine {

using EngineRendererHook = boost::intrusive::list_base_hook<boost::intrusive::link_mode<boost::intrusive::safe_link>>;

class EngineTileRendererBase : public EngineRendererHook, boost::noncopyable {
public:
    enum ListState : std::int32_t { NotQueued = 0, Borrowed = 1, Owned = 2, Finished = 3 };
    // Joins a batch whose extent differs from the renderer's own.
    static constexpr std::uint32_t AnyExtent = 4;

    virtual ~EngineTileRendererBase() = default;
    // Columns, rows, tile width and tile height of the grid it walks.
    virtual std::array<std::int32_t, 4> extent() const = 0;
    virtual void renderTile(std::int32_t x, std::int32_t y) = 0;
    virtual std::uint32_t batchFlags() const { return 0; }

    std::int32_t listState = NotQueued;
};

class EngineTileRendererList : boost::noncopyable {
public:
    explicit EngineTileRendererList(void* context = nullptr) : context_(context) {}
    // Drops the queued renderers without running them.
    ~EngineTileRendererList();

    // The caller keeps the renderer alive until the list ran or dropped it.
    void add(EngineTileRendererBase& renderer);
    void addOwned(std::unique_ptr<EngineTileRendererBase> renderer);
    // Runs the batch tile-major, then finishes it; a renderer that throws
    // still leaves the list empty.
    void renderAll();
    void clear();

    bool isEmpty() const { return queue_.empty(); }
    std::size_t count() const { return queue_.size(); }
    std::array<std::int32_t, 4> batchExtent() const { return {columns_, rows_, tileWidth_, tileHeight_}; }
    bool isBounded() const { return bounded_; }
    void* context() const { return context_; }

private:
    void enqueue(EngineTileRendererBase& renderer);

    using Queue = boost::intrusive::list<EngineTileRendererBase, boost::intrusive::base_hook<EngineRendererHook>>;
    void* context_;
    Queue queue_;
    std::int32_t columns_ = 0;
    std::int32_t rows_ = 0;
    std::int32_t tileWidth_ = 0;
    std::int32_t tileHeight_ = 0;
    bool bounded_ = false;
    std::uint32_t batchFlags_ = 0;
};

} // namespace Zdk::PaintEngine
