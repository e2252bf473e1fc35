#include "uvsdk/mesh/VertexShortestPaths.h"

#include "uvsdk/mesh/Circulators.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMesh.h"

namespace mesh {

float HalfedgeWeights::multiplier(const Halfedge* h) const
{
    const auto found = multipliers_.find(h);
    return found == multipliers_.end() ? 1.f : found->second;
}

float HalfedgeWeights::cost(const PathEdge& edge) const
{
    const auto found = multipliers_.find(edge.halfedge);
    if (found == multipliers_.end())
        return constant_;
    return found->second == 0.f ? 0.f : constant_ * found->second;
}

VertexShortestPaths::VertexShortestPaths(const Mesh& chart, const Vertex* source, const HalfedgeWeights* weights)
    : chart_(&chart), source_(source), weights_(weights)
{
    state_.reserve(chart.nbVertices());
    settled_.reserve(chart.nbVertices());
    state_[source] = heap_.push(Entry{0.f, source, nullptr, std::nullopt});
}

bool VertexShortestPaths::isTraversable(const Vertex* u, const Vertex* v) const
{
    const SourceMesh& source = chart_->sourceMeshData();
    return source.halfedgesBetween(u->position(), v->position()).size() <= 1 &&
           source.halfedgesBetween(v->position(), u->position()).size() <= 1;
}

bool VertexShortestPaths::runUntil(const Vertex* target)
{
    if (const auto found = state_.find(target); found != state_.end() && !found->second)
        return true;
    while (!heap_.empty()) {
        const Entry entry = heap_.top();
        state_[entry.vertex] = std::nullopt;
        heap_.pop();
        settled_.push_back(entry);
        const Vertex* u = entry.vertex;
        for (auto it = VertexVertexCirculator::begin(*u); it != VertexVertexCirculator::end(*u); ++it) {
            const Vertex* v = *it;
            const auto found = state_.find(v);
            if (found != state_.end() && !found->second)
                continue;
            if (!isTraversable(u, v))
                continue;
            const Halfedge* h = it.current();
            const PathEdge edge{h->opposite() ? 1u : 3u, h, h->opposite()};
            const float priority = entry.priority + weights_->cost(edge);
            if (found == state_.end()) {
                state_[v] = heap_.push(Entry{priority, v, u, edge});
            } else if (priority < (**found->second).priority) {
                Entry& queued = **found->second;
                queued.priority = priority;
                queued.predecessor = u;
                queued.edge = edge;
                heap_.increase(*found->second); // towards the top: a smaller priority
            }
        }
        if (u == target)
            return true;
    }
    return false;
}

std::vector<PathEdge> VertexShortestPaths::pathTo(const Vertex* target)
{
    std::vector<PathEdge> path;
    if (target == source_ || !runUntil(target))
        return path;
    const Vertex* current = target;
    for (auto it = settled_.rbegin(); it != settled_.rend() && current != source_; ++it)
        if (it->vertex == current) {
            path.push_back(*it->edge);
            current = it->predecessor;
        }
    return path;
}

} // namespace mesh
