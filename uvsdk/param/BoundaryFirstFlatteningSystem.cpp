#include "uvsdk/param/BoundaryFirstFlattening.h"

#include "uvsdk/mesh/Mesh.h"

#include <cmath>
#include <numbers>

namespace parameterize::boundary_first_flattening {

std::optional<VertexIndexMaps> VertexIndexMaps::build(const mesh::Mesh& chart)
{
    if (!chart.hasBoundary() || chart.nbBoundaries() != 1)
        return std::nullopt;
    const std::uint32_t n = chart.nbVertices();
    constexpr std::uint32_t kUnset = 0xFFFFFFFFu;
    VertexIndexMaps maps;
    maps.code.assign(n, kUnset);
    for (const mesh::Halfedge* h : chart.boundaries().front()) {
        const std::uint32_t v = chart.vertexIndex(h->vertex());
        if (maps.code[v] != kUnset)
            return std::nullopt; // the loop passes this vertex twice
        maps.code[v] = kBoundaryBit | static_cast<std::uint32_t>(maps.boundary.size());
        maps.boundary.push_back(v);
    }
    std::vector<bool> used(n, false);
    for (const mesh::Face* face : chart.faces())
        for (const mesh::FaceTriangle& t : face->triangles())
            for (const mesh::Halfedge* corner : t.corners)
                used[chart.vertexIndex(corner->vertex())] = true;
    for (std::uint32_t v = 0; v < n; ++v) {
        if (!used[v])
            return std::nullopt;
        if (maps.code[v] == kUnset) {
            maps.code[v] = static_cast<std::uint32_t>(maps.interior.size());
            maps.interior.push_back(v);
        }
    }
    return maps;
}

template <typename T>
LaplaceSystem<T> LaplaceSystem<T>::build(const mesh::Mesh& chart, const VertexIndexMaps& maps, bool withLaplacian)
{
    using Point = Eigen::Matrix<T, 3, 1>;
    constexpr T pi = std::numbers::pi_v<T>;
    const int nB = static_cast<int>(maps.boundary.size());
    const int nI = static_cast<int>(maps.interior.size());
    LaplaceSystem s;
    s.boundaryCurvature = Vector::Constant(nB, pi);
    s.interiorCurvature = Vector::Constant(nI, 2 * pi);
    std::vector<Eigen::Triplet<T, int>> interior, boundaryInterior, full;
    const std::size_t nT = chart.nbTriangles();
    interior.reserve(9 * nT);
    boundaryInterior.reserve(3 * nT);
    if (withLaplacian)
        full.reserve(9 * nT);

    const auto addEdge = [](std::vector<Eigen::Triplet<T, int>>& list, int x, int y, T w) {
        const int lo = std::min(x, y), hi = std::max(x, y);
        list.emplace_back(lo, lo, w);
        list.emplace_back(hi, lo, -w);
        list.emplace_back(hi, hi, w);
    };
    for (const mesh::Face* face : chart.faces())
        for (const mesh::FaceTriangle& t : face->triangles()) {
            std::array<std::uint32_t, 3> index;
            std::array<Point, 3> p;
            for (int c = 0; c < 3; ++c) {
                const mesh::Vertex* v = t.corners[c]->vertex();
                index[std::size_t(c)] = chart.vertexIndex(v);
                p[std::size_t(c)] = v->position()->template cast<T>();
            }
            for (int c = 0; c < 3; ++c) {
                const int next = (c + 1) % 3, previous = (c + 2) % 3;
                const Point e1 = p[std::size_t(next)] - p[std::size_t(c)];
                const Point e2 = p[std::size_t(previous)] - p[std::size_t(c)];
                const T w = T(0.5) * e1.dot(e2) / e1.cross(e2).norm();
                // The edge opposite corner c.
                const std::uint32_t a = maps.code[index[std::size_t(previous)]];
                const std::uint32_t b = maps.code[index[std::size_t(next)]];
                const bool aBoundary = a & VertexIndexMaps::kBoundaryBit, bBoundary = b & VertexIndexMaps::kBoundaryBit;
                const int x = static_cast<int>(a & ~VertexIndexMaps::kBoundaryBit);
                const int y = static_cast<int>(b & ~VertexIndexMaps::kBoundaryBit);
                if (!aBoundary && !bBoundary) {
                    addEdge(interior, x, y, w);
                } else if (aBoundary != bBoundary) {
                    const int i = aBoundary ? y : x, bnd = aBoundary ? x : y;
                    interior.emplace_back(i, i, w);
                    boundaryInterior.emplace_back(bnd, i, -w);
                }
                if (withLaplacian)
                    addEdge(full, int(index[std::size_t(previous)]), int(index[std::size_t(next)]), w);

                T angle = std::atan(T(0.5) / w);
                if (angle < T(0))
                    angle += pi;
                const std::uint32_t own = maps.code[index[std::size_t(c)]];
                if (own & VertexIndexMaps::kBoundaryBit)
                    s.boundaryCurvature[int(own & ~VertexIndexMaps::kBoundaryBit)] -= angle;
                else
                    s.interiorCurvature[int(own)] -= angle;
            }
        }
    const auto assemble = [](SparseMatrix<T>& m, int rows, int cols, const std::vector<Eigen::Triplet<T, int>>& list,
                             bool shift) {
        m.resize(rows, cols);
        m.setFromTriplets(list.begin(), list.end());
        m.makeCompressed();
        if (shift)
            for (int k = 0; k < std::min(rows, cols); ++k)
                m.coeffRef(k, k) += epsilon();
    };
    assemble(s.boundaryInteriorBlock, nB, nI, boundaryInterior, false);
    assemble(s.interiorBlock, nI, nI, interior, true);
    if (withLaplacian)
        assemble(s.laplacian, nB + nI, nB + nI, full, true);
    return s;
}

template <typename T>
std::int32_t computeTargetBoundaryCurvatures(LaplaceSystem<T>& s)
{
    if (s.interiorCurvature.size() > 0) {
        s.interiorCurvature = -s.interiorCurvature;
        if (solveSymmetricInPlace<T>(s.interiorBlock, s.interiorCurvature.data(), 1, true) != 0)
            return -1;
        s.boundaryCurvature += s.boundaryInteriorBlock * s.interiorCurvature;
    }
    const T sum = s.boundaryCurvature.sum();
    return std::abs(sum - T(2 * std::numbers::pi)) < T(0.001) ? 0 : -1;
}

template struct LaplaceSystem<float>;
template struct LaplaceSystem<double>;
template std::int32_t computeTargetBoundaryCurvatures<float>(LaplaceSystem<float>&);
template std::int32_t computeTargetBoundaryCurvatures<double>(LaplaceSystem<double>&);

} // namespace parameterize::boundary_first_flattening
