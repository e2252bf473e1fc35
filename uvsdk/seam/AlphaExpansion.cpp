#include "uvsdk/seam/AlphaExpansion.h"

#include <boost/graph/boykov_kolmogorov_max_flow.hpp>

#include <cmath>
#include <limits>

namespace seam::graphcut {

namespace {

template <typename T>
void addEdgePair(ExpansionGraph<T>& network, typename ExpansionGraph<T>::Vertex from,
                 typename ExpansionGraph<T>::Vertex to, T capacity, T reverseCapacity)
{
    auto& g = network.graph;
    const auto forward = boost::add_edge(from, to, g).first;
    const auto backward = boost::add_edge(to, from, g).first;
    boost::put(boost::edge_capacity, g, forward, capacity);
    boost::put(boost::edge_capacity, g, backward, reverseCapacity);
    boost::put(boost::edge_reverse, g, forward, backward);
    boost::put(boost::edge_reverse, g, backward, forward);
}

} // namespace

template <typename T>
std::pair<typename ExpansionGraph<T>::Vertex, typename ExpansionGraph<T>::Vertex>
buildExpansionGraph(const std::vector<FacePair>& edges, const CostMatrix<T>& costs, const std::vector<T>& weights,
                    T smoothing, const std::vector<std::uint64_t>& labels, std::uint64_t alpha, ExpansionGraph<T>& network,
                    std::vector<typename ExpansionGraph<T>::Vertex>& faceVertex)
{
    auto& g = network.graph;
    constexpr T kInfinite = std::numeric_limits<T>::max();
    const auto source = boost::add_vertex(g);
    const auto sink = boost::add_vertex(g);
    const Eigen::Index a = static_cast<Eigen::Index>(alpha);
    for (std::size_t f = 0; f < labels.size(); ++f) {
        const auto v = boost::add_vertex(g);
        faceVertex[f] = v;
        const Eigen::Index face = static_cast<Eigen::Index>(f);
        addEdgePair(network, source, v, costs(a, face), T(0));
        const T current = labels[f] == alpha ? kInfinite : costs(static_cast<Eigen::Index>(labels[f]), face);
        addEdgePair(network, v, sink, current, T(0));
    }
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const auto [fa, fb] = edges[k];
        const std::uint64_t la = labels[fa], lb = labels[fb];
        const T w = smoothing * weights[k];
        if (la == alpha && lb == alpha)
            continue;
        if (la == lb) {
            addEdgePair(network, faceVertex[fa], faceVertex[fb], w, w);
            continue;
        }
        const auto x = boost::add_vertex(g);
        const T wa = la == alpha ? T(0) : w;
        const T wb = lb == alpha ? T(0) : w;
        addEdgePair(network, x, faceVertex[fa], wa, wa);
        addEdgePair(network, x, faceVertex[fb], wb, wb);
        addEdgePair(network, x, sink, w, T(0));
    }
    return {source, sink};
}

template <typename T>
T alphaExpansion(const std::vector<FacePair>& edges, const CostMatrix<T>& costs, const std::vector<T>& weights,
                 T smoothing, std::uint64_t maxSweeps, T tolerance, std::vector<std::uint64_t>& labels)
{
    ExpansionGraph<T> network;
    std::vector<typename ExpansionGraph<T>::Vertex> faceVertex(labels.size());
    const std::uint64_t nbLabels = static_cast<std::uint64_t>(costs.rows());
    T bestCut = std::numeric_limits<T>::max();
    bool again = true;
    for (std::uint64_t sweep = 0; sweep < maxSweeps && again; ++sweep) {
        for (std::uint64_t alpha = 0; alpha < nbLabels; ++alpha) {
            const auto [source, sink] =
                buildExpansionGraph(edges, costs, weights, smoothing, labels, alpha, network, faceVertex);
            const T flow = boost::boykov_kolmogorov_max_flow(network.graph, source, sink);
            const bool accepted = std::isfinite(flow) && bestCut - flow > flow * tolerance;
            if (accepted) {
                const auto colour = boost::get(boost::vertex_color, network.graph);
                for (std::size_t f = 0; f < labels.size(); ++f)
                    if (boost::get(colour, faceVertex[f]) == boost::white_color)
                        labels[f] = alpha;
                bestCut = flow;
            }
            again = accepted;
            network.graph.clear();
        }
    }
    return bestCut;
}

#define PLESSA_INSTANTIATE(T)                                                                                        \
    template std::pair<ExpansionGraph<T>::Vertex, ExpansionGraph<T>::Vertex> buildExpansionGraph<T>(                 \
        const std::vector<FacePair>&, const CostMatrix<T>&, const std::vector<T>&, T,                                 \
        const std::vector<std::uint64_t>&, std::uint64_t, ExpansionGraph<T>&,                                         \
        std::vector<ExpansionGraph<T>::Vertex>&);                                                                     \
    template T alphaExpansion<T>(const std::vector<FacePair>&, const CostMatrix<T>&, const std::vector<T>&, T,       \
                                 std::uint64_t, T, std::vector<std::uint64_t>&);
PLESSA_INSTANTIATE(float)
PLESSA_INSTANTIATE(double)
#undef PLESSA_INSTANTIATE

} // namespace seam::graphcut
