#include "uvsdk/seam/TerminalTree.h"

#include "uvsdk/mesh/Halfedge.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/Vertex.h"
#include "uvsdk/seam/EdgeWeights.h"
#include "uvsdk/util/ThreadPool.h"

#include <algorithm>
#include <numeric>

namespace seam {

namespace {

// The neighbours of a vertex with the edge that reaches each: the end of
// every outgoing halfedge in turning order, and on an open fan the start of
// the incoming boundary halfedge that closes it.
template <typename F>
void forEachNeighbour(const mesh::Vertex& v, F&& f)
{
    mesh::Halfedge* first = v.halfedge();
    mesh::Halfedge* h = first;
    mesh::Halfedge* last = first;
    do {
        f(*h->vertex(), EdgeHalfedges{h->opposite() ? 1u : 3u, h, h->opposite()});
        last = h;
        h = h->prev()->opposite();
    } while (h && h != first);
    if (!h) {
        mesh::Halfedge* incoming = last->prev();
        f(*incoming->sourceVertex(), EdgeHalfedges{3u, incoming, nullptr});
    }
}

} // namespace

float PathCost::operator()(const EdgeHalfedges& edge) const
{
    const mesh::Halfedge* h = edge.first;
    if (!h->opposite())
        return 0.f;
    const std::optional<float> m = multiplier(h);
    if (m && *m == 0.f)
        return 0.f;
    const float length = (*h->vertex()->position() - *h->sourceVertex()->position()).norm();
    return weights_->value(*h) * m.value_or(1.f) * length;
}

std::optional<float> PathCost::multiplier(const mesh::Halfedge* h) const
{
    const auto it = multipliers_.find(h);
    return it == multipliers_.end() ? std::nullopt : std::optional<float>(it->second);
}

ShortestPathSearch::ShortestPathSearch(const mesh::Mesh& chart, const mesh::Vertex& source, const PathCost& cost)
    : mesh_(&chart.sourceMeshData()), source_(&source), cost_(cost),
      states_(mesh_->nbMaxTopologicalVertices(), State::Unseen), handles_(mesh_->nbMaxTopologicalVertices()),
      settledDistance_(mesh_->nbMaxTopologicalVertices(), std::numeric_limits<float>::infinity())
{
    settled_.reserve(chart.nbVertices());
    const std::uint32_t s = indexOf(source);
    handles_[s] = open_.push(Entry{0.f, &source, nullptr, EdgeHalfedges{}});
    states_[s] = State::Open;
}

bool ShortestPathSearch::reach(const mesh::Vertex& target)
{
    if (states_[indexOf(target)] == State::Settled)
        return true;
    while (!open_.empty()) {
        const Entry entry = open_.top();
        open_.pop();
        const std::uint32_t settledIndex = indexOf(*entry.vertex);
        states_[settledIndex] = State::Settled;
        settled_.push_back(entry);
        settledDistance_[settledIndex] = entry.distance;
        forEachNeighbour(*entry.vertex, [&](const mesh::Vertex& c, const EdgeHalfedges& edge) {
            const std::uint32_t k = indexOf(c);
            if (states_[k] == State::Settled)
                return;
            const Entry offer{entry.distance + cost_(edge), &c, entry.vertex, edge};
            if (states_[k] == State::Unseen) {
                handles_[k] = open_.push(offer);
                states_[k] = State::Open;
            } else if (offer.distance < (*handles_[k]).distance) {
                open_.increase(handles_[k], offer); // closer means higher priority
            }
        });
        if (entry.vertex == &target)
            return true;
    }
    return false;
}

std::vector<EdgeHalfedges> ShortestPathSearch::pathTo(const mesh::Vertex& target)
{
    std::vector<EdgeHalfedges> path;
    if (&target == source_ || !reach(target))
        return path;
    const mesh::Vertex* current = &target;
    for (auto it = settled_.rbegin(); it != settled_.rend() && current != source_; ++it)
        if (it->vertex == current) {
            path.push_back(it->edge);
            current = it->predecessor;
        }
    return path;
}

float ShortestPathSearch::distanceTo(const mesh::Vertex& target)
{
    if (&target == source_)
        return 0.f;
    return reach(target) ? settledDistance_[indexOf(target)] : std::numeric_limits<float>::infinity();
}

std::vector<std::uint32_t> boundaryTerminals(const mesh::Mesh& chart)
{
    std::vector<std::uint32_t> terminals;
    for (const mesh::BoundaryLoop& loop : chart.boundaries())
        terminals.push_back(chart.vertexIndex(loop.front()->sourceVertex()));
    return terminals;
}

TerminalGraph buildTerminalGraph(const std::vector<std::uint32_t>& terminals, const mesh::Mesh& chart,
                                 const EdgeWeights& weights)
{
    TerminalGraph graph;
    const auto n = static_cast<std::uint32_t>(terminals.size());
    graph.nodes.resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
        graph.nodes[i] = {i, terminals[i], {}};
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint32_t j = i + 1; j < n; ++j) {
            const auto e = static_cast<std::uint32_t>(graph.edges.size());
            graph.edges.push_back({0.f, i, j});
            graph.nodes[i].edges.push_back(e);
            graph.nodes[j].edges.push_back(e);
        }
    // One search per run of edges that share a source vertex; each task
    // writes only the distances of its own run.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t e = 0; e < graph.edges.size();) {
        std::size_t end = e + 1;
        const std::uint32_t vertex = graph.nodes[graph.edges[e].first].vertex;
        while (end < graph.edges.size() && graph.nodes[graph.edges[end].first].vertex == vertex)
            ++end;
        runs.emplace_back(e, end);
        e = end;
    }
    auto distances = [&](std::size_t run) {
        const auto [begin, end] = runs[run];
        const mesh::Vertex& source = *chart.vertices()[graph.nodes[graph.edges[begin].first].vertex];
        PathCost cost(weights);
        ShortestPathSearch search(chart, source, cost);
        for (std::size_t e = begin; e < end; ++e) {
            const mesh::Vertex& target = *chart.vertices()[graph.nodes[graph.edges[e].second].vertex];
            graph.edges[e].distance = search.distanceTo(target);
        }
    };
    utilities::thread::ThreadPool& pool = utilities::thread::ThreadPool::seamerInstance();
    std::vector<utilities::thread::TaskHandle> tasks;
    tasks.reserve(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r)
        tasks.push_back(pool.submit([&distances, r] { distances(r); }));
    // A failed task must not leave its distances at 0 under a success: the
    // first failure reaches the caller once every task is done.
    std::exception_ptr failure;
    for (utilities::thread::TaskHandle& task : tasks) {
        try {
            task.get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return graph;
}

std::vector<std::uint32_t> spanningTreeEdges(const TerminalGraph& graph)
{
    const std::size_t n = graph.nodes.size();
    if (n <= 1)
        return {};
    std::vector<std::uint32_t> order(graph.edges.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&](std::uint32_t l, std::uint32_t r) { return graph.edges[l].distance < graph.edges[r].distance; });
    std::vector<std::uint32_t> parent(n), rank(n, 0);
    std::iota(parent.begin(), parent.end(), 0u);
    auto find = [&](std::uint32_t x) {
        std::uint32_t root = x;
        while (parent[root] != root)
            root = parent[root];
        while (parent[x] != root) {
            const std::uint32_t next = parent[x];
            parent[x] = root;
            x = next;
        }
        return root;
    };
    std::vector<std::uint32_t> accepted;
    for (std::uint32_t e : order) {
        const std::uint32_t a = find(graph.edges[e].first), b = find(graph.edges[e].second);
        if (a == b)
            continue;
        accepted.push_back(e);
        if (rank[a] < rank[b]) {
            parent[a] = b;
        } else if (rank[b] < rank[a]) {
            parent[b] = a;
        } else {
            parent[b] = a;
            ++rank[a];
        }
        if (accepted.size() == n - 1)
            break;
    }
    return accepted;
}

std::vector<TreeEdge> terminalTree(const std::vector<std::uint32_t>& terminals, const mesh::Mesh& chart,
                                   const EdgeWeights& weights)
{
    const TerminalGraph graph = buildTerminalGraph(terminals, chart, weights);
    std::vector<TreeEdge> tree;
    for (std::uint32_t e : spanningTreeEdges(graph)) {
        const TerminalGraph::Edge& edge = graph.edges[e];
        tree.push_back({graph.nodes[edge.first].vertex, graph.nodes[edge.second].vertex, edge.distance});
    }
    std::sort(tree.begin(), tree.end(), [](const TreeEdge& l, const TreeEdge& r) { return l.distance < r.distance; });
    return tree;
}

std::vector<EdgeHalfedges> treeCuts(const mesh::Mesh& chart, const std::vector<TreeEdge>& tree,
                                    const EdgeWeights& weights)
{
    PathCost cost(weights);
    std::vector<EdgeHalfedges> cuts;
    for (const TreeEdge& edge : tree) {
        ShortestPathSearch search(chart, *chart.vertices()[edge.first], cost);
        for (const EdgeHalfedges& record : search.pathTo(*chart.vertices()[edge.second])) {
            const std::optional<float> m = cost.multiplier(record.first);
            if (m && !(*m > 0.f))
                continue;
            cost.setMultiplier(record.first, 0.f);
            if (record.second)
                cost.setMultiplier(record.second, 0.f);
            if (record.kind == 1)
                cuts.push_back(record);
        }
    }
    return cuts;
}

} // namespace seam
