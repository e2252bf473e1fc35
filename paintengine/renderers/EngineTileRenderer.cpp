#include "paintengine/renderers/EngineTileRenderer.h"

namespace Zdk::PaintEngine {

EngineTileRendererList::~EngineTileRendererList()
{
    clear();
}

void EngineTileRendererList::add(EngineTileRendererBase& renderer)
{
    renderer.listState = EngineTileRendererBase::Borrowed;
    enqueue(renderer);
}

void EngineTileRendererList::addOwned(std::unique_ptr<EngineTileRendererBase> renderer)
{
    renderer->listState = EngineTileRendererBase::Owned;
    enqueue(*renderer);
    renderer.release();
}

void EngineTileRendererList::enqueue(EngineTileRendererBase& renderer)
{
    const std::uint32_t flags = renderer.batchFlags();
    const auto e = renderer.extent();
    if (queue_.empty()) {
        columns_ = e[0];
        rows_ = e[1];
        tileWidth_ = e[2];
        tileHeight_ = e[3];
    } else if (flags & EngineTileRendererBase::AnyExtent) {
        if (e != batchExtent()) {
            bounded_ = true;
            columns_ = std::max(columns_, e[0]);
            rows_ = std::max(rows_, e[1]);
        }
    } else {
        const bool sameExtent = e == batchExtent();
        const bool fits = ((flags | batchFlags_) == 0) || queue_.size() <= 4;
        if (!sameExtent || !fits) {
            renderAll();
            columns_ = e[0];
            rows_ = e[1];
            tileWidth_ = e[2];
            tileHeight_ = e[3];
        }
    }
    queue_.push_back(renderer);
    batchFlags_ |= flags;
}

void EngineTileRendererList::renderAll()
{
    if (queue_.empty())
        return;
    struct ClearOnExit {
        EngineTileRendererList& list;
        ~ClearOnExit() { list.clear(); }
    } clearOnExit{*this};
    for (std::int32_t row = 0; row < rows_; ++row) {
        for (std::int32_t column = 0; column < columns_; ++column) {
            for (EngineTileRendererBase& renderer : queue_) {
                if (bounded_) {
                    const auto e = renderer.extent();
                    if (column >= e[0] || row >= e[1])
                        continue;
                }
                renderer.renderTile(column, row);
            }
        }
    }
}

void EngineTileRendererList::clear()
{
    while (!queue_.empty()) {
        EngineTileRendererBase& renderer = queue_.front();
        queue_.pop_front();
        if (renderer.listState == EngineTileRendererBase::Owned)
            delete &renderer;
        else
            renderer.listState = EngineTileRendererBase::Finished;
    }
    bounded_ = false;
    batchFlags_ = 0;
}

} // namespace Zdk::PaintEngine
