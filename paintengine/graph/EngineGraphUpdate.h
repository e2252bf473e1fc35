#pragma once
// The graph update of one engine pass: the queued nodes and everything
// downstream of them are brought up to date once each, upstream first, in
// one topological order computed per pass; the dirty-node list is emptied.
#include "paintengine/graph/EngineDagNodeBase.h"

#include <cstdint>
#include <vector>

namespace Zdk::PaintEngine {

// The nodes that read a node's result: the node of every node input reached
// downstream of its users (through zezuros).
std::vector<EngineDagNodeBase*> downstreamNodes(EngineDagNodeBase& node);

// Raises the pass stamp, orders and updates the nodes, empties the list.
// Returns the order in which the nodes were updated.
std::vector<EngineDagNodeBase*> updateGraph(EngineDirtyNodeList& dirtyNodes, std::uint64_t& passStamp);

} // namespace Zdk::PaintEngine
