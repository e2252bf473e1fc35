#include "paintengine/graph/EngineGraphUpdate.h"

#include <boost/container/small_vector.hpp>

namespace Zdk::PaintEngine {

std::vector<EngineDagNodeBase*> downstreamNodes(EngineDagNodeBase& node)
{
    std::vector<EngineDagNodeBase*> result;
    for (EngineDagLink& user : node.users()) {
        walkDownstream(&user, [&](EngineDagLink& link) {
            if (link.linkKind() == EngineDagLink::NodeInput)
                result.push_back(static_cast<EngineDagNodeInput&>(link).node);
        });
    }
    return result;
}

std::vector<EngineDagNodeBase*> updateGraph(EngineDirtyNodeList& dirtyNodes, std::uint64_t& passStamp)
{
    const std::uint64_t pass = ++passStamp;
    std::vector<EngineDagNodeBase*> queued;
    for (EngineDagNodeBase& node : dirtyNodes)
        queued.push_back(&node);

    // Depth-first over downstream nodes; a node is appended when all the
    // nodes it feeds are done, so the reverse order is upstream first.
    std::vector<EngineDagNodeBase*> order;
    std::int64_t finishing = 0;
    struct Frame {
        EngineDagNodeBase* node;
        std::vector<EngineDagNodeBase*> next;
    };
    for (EngineDagNodeBase* start : queued) {
        if (start->visitOrder != -1)
            continue;
        std::vector<Frame> stack;
        start->visitOrder = -2;
        stack.push_back({start, downstreamNodes(*start)});
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (!frame.next.empty()) {
                EngineDagNodeBase* next = frame.next.back();
                frame.next.pop_back();
                if (next->visitOrder == -1) {
                    next->visitOrder = -2;
                    auto more = downstreamNodes(*next);
                    stack.push_back({next, std::move(more)});
                }
                continue;
            }
            frame.node->visitOrder = finishing++;
            order.push_back(frame.node);
            stack.pop_back();
        }
    }
    std::vector<EngineDagNodeBase*> updated(order.rbegin(), order.rend());
    for (EngineDagNodeBase* node : updated) {
        node->update(pass);
        node->visitOrder = -1;
    }
    while (!dirtyNodes.empty())
        dirtyNodes.pop_front();
    return updated;
}

} // namespace Zdk::PaintEngine
