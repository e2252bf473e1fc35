#pragma once
// Multi-label graph cut by alpha expansion: each face carries one of L
// labels, face f pays cost(l, f) for label l and two faces across an edge
// pay smoothing * weight when their labels differ. Every move lets all faces
// switch to one label alpha at once, through one minimum source-sink cut
// (Boost's Boykov-Kolmogorov max-flow); a sweep tries every label in turn.

#include <Eigen/Core>

#include <boost/graph/adjacency_list.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace seam::graphcut {

template <typename T>
using CostMatrix = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>; // labels x faces

using FacePair = std::pair<std::uint64_t, std::uint64_t>;

template <typename T>
struct ExpansionGraph {
    using Traits = boost::adjacency_list_traits<boost::vecS, boost::vecS, boost::directedS>;
    using Edge = Traits::edge_descriptor;
    using Vertex = Traits::vertex_descriptor;
    using Graph = boost::adjacency_list<
        boost::vecS, boost::vecS, boost::directedS,
        boost::property<boost::vertex_color_t, boost::default_color_type,
                        boost::property<boost::vertex_distance_t, T, boost::property<boost::vertex_predecessor_t, Edge>>>,
        boost::property<boost::edge_capacity_t, T,
                        boost::property<boost::edge_residual_capacity_t, T, boost::property<boost::edge_reverse_t, Edge>>>>;
    Graph graph;
};

// The network of the move that offers label `alpha` to every face: source,
// sink, one vertex per face (recorded in `faceVertex`), one auxiliary vertex
// per edge whose faces carry different labels. Returns (source, sink).
template <typename T>
std::pair<typename ExpansionGraph<T>::Vertex, typename ExpansionGraph<T>::Vertex>
buildExpansionGraph(const std::vector<FacePair>& edges, const CostMatrix<T>& costs, const std::vector<T>& weights,
                    T smoothing, const std::vector<std::uint64_t>& labels, std::uint64_t alpha, ExpansionGraph<T>& network,
                    std::vector<typename ExpansionGraph<T>::Vertex>& faceVertex);

// Lowers the energy from the given labels (each below the cost matrix's row
// count) and rewrites them; returns the cut value of the last accepted move,
// the largest finite T when none was. A move is kept when its cut is finite
// and undercuts the best one by more than `tolerance` of itself; sweeps go
// on while the move of the last label is kept, at most `maxSweeps` times.
template <typename T>
T alphaExpansion(const std::vector<FacePair>& edges, const CostMatrix<T>& costs, const std::vector<T>& weights,
                 T smoothing, std::uint64_t maxSweeps, T tolerance, std::vector<std::uint64_t>& labels);

} // namespace seam::graphcut
