#pragma once
// Boundary loops of a chart: node-based lists, so that the chart engine can
// keep the position of every boundary halfedge while nodes move between loops.

#include <list>

namespace mesh {

class Halfedge;

using BoundaryLoop = std::list<Halfedge*>;
using BoundaryLoops = std::list<BoundaryLoop>;

} // namespace mesh
