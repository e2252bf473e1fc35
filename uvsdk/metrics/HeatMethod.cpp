#include "uvsdk/metrics/HeatMethod.h"

#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Halfedge.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/Vertex.h"
#include "uvsdk/solver/SparseDirectSolver.h"

#include <boost/numeric/conversion/cast.hpp>

#include <Eigen/Geometry>

namespace mesh::geodesics {

namespace {

template <typename T>
constexpr T regularisation()
{
    return std::is_same_v<T, float> ? T(1e-6) : T(1e-8);
}

template <typename T>
using Solver = utilities::linalg::SparseDirectSolver<T, utilities::linalg::RealSymmetricIndefinite>;

template <typename T>
Eigen::Matrix<T, 3, 1> positionOf(const Vertex* v)
{
    return v->position()->template cast<T>();
}

template <typename T>
Eigen::SparseMatrix<T, Eigen::ColMajor, int> lowerPart(const Eigen::SparseMatrix<T, Eigen::ColMajor, int>& m)
{
    Eigen::SparseMatrix<T, Eigen::ColMajor, int> lower = m.template triangularView<Eigen::Lower>();
    lower.makeCompressed();
    return lower;
}

} // namespace

template <typename T>
HeatMethod<T>::HeatMethod(const Mesh& chart) : chart_(&chart)
{
    const std::uint32_t nbV = chart.nbVertices();
    const std::uint32_t nbT = chart.nbTriangles();
    Operators& ops = operators_;
    ops.triangles.reserve(nbT);
    ops.mass = Eigen::Matrix<T, Eigen::Dynamic, 1>::Zero(nbV);
    std::vector<Eigen::Triplet<T, int>> triplets;
    triplets.reserve(9 * std::size_t(nbT) + nbV);
    // Every vertex gets its diagonal entry, including one that lies in no
    // triangle, so that the regularisation and the mass always land.
    for (std::uint32_t i = 0; i < nbV; ++i)
        triplets.emplace_back(int(i), int(i), regularisation<T>());

    T lengthSum = T(0);
    std::uint64_t nbEdges = 0;
    for (const Face* face : chart.faces())
        for (const FaceTriangle& triangle : face->triangles()) {
            TriangleGeometry g;
            Vector3 p[3];
            for (int k = 0; k < 3; ++k) {
                g.vertices[k] = triangle.corners[k]->vertex();
                g.indices[k] = chart.vertexIndex(g.vertices[k]);
                p[k] = positionOf<T>(g.vertices[k]);
            }
            g.doubleArea = (p[1] - p[0]).cross(p[2] - p[0]).norm();
            for (int k = 0; k < 3; ++k) {
                g.edges[k] = p[k] - p[(k + 2) % 3];
                const Vector3 a = p[(k + 1) % 3] - p[k], b = p[(k + 2) % 3] - p[k];
                g.halfCotangents[k] = T(0.5) * a.dot(b) / a.cross(b).norm();
            }
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t ik = g.indices[k], previous = g.indices[(k + 2) % 3];
                ops.mass[ik] += g.doubleArea * (T(1) / T(6));
                const Halfedge* h = triangle.corners[k];
                const bool isMeshEdge = h->prev() == triangle.corners[(k + 2) % 3];
                const bool isBoundary = isMeshEdge && h->opposite() == nullptr;
                if (isBoundary || ik < previous) {
                    lengthSum += g.edges[k].norm();
                    ++nbEdges;
                }
                const std::uint32_t i1 = g.indices[(k + 1) % 3], i2 = g.indices[(k + 2) % 3];
                const int a = int(std::min(i1, i2)), b = int(std::max(i1, i2));
                const T w = g.halfCotangents[k];
                triplets.emplace_back(a, a, w);
                triplets.emplace_back(b, a, -w);
                triplets.emplace_back(b, b, w);
            }
            ops.triangles.push_back(g);
        }
    ops.meanEdgeLength = nbEdges ? lengthSum / static_cast<T>(nbEdges) : T(0);
    ops.laplacian.resize(nbV, nbV);
    ops.laplacian.setFromTriplets(triplets.begin(), triplets.end());
    ops.laplacian.makeCompressed();

    std::vector<Eigen::Triplet<T, int>> selection;
    selection.reserve(nbV);
    int row = 0;
    for (std::uint32_t j = 0; j < nbV; ++j)
        if (!chart.vertices()[j]->isOnBoundary())
            selection.emplace_back(row++, int(j), T(1));
    ops.interiorSelection.resize(row, nbV);
    ops.interiorSelection.setFromTriplets(selection.begin(), selection.end());
    ops.interiorSelection.makeCompressed();
}

template <typename T>
std::int32_t HeatMethod<T>::computeHeat(const std::vector<std::vector<std::uint32_t>>& sources, T* heat) const
{
    using Dense = Eigen::Matrix<T, Eigen::Dynamic, Eigen::Dynamic>;
    const std::uint32_t k = boost::numeric_cast<std::uint32_t>(sources.size());
    const std::uint32_t nbV = chart_->nbVertices();
    Eigen::Map<Dense> u(heat, nbV, k);
    u.setZero();
    for (std::uint32_t c = 0; c < k; ++c)
        for (std::uint32_t v : sources[c])
            u(v, c) = T(1);
    const Operators& ops = operators_;
    Dense restricted = ops.interiorSelection * u;

    SparseMatrix a = ops.meanEdgeLength * ops.meanEdgeLength * ops.laplacian;
    for (std::uint32_t i = 0; i < nbV; ++i)
        a.coeffRef(int(i), int(i)) += ops.mass[i];
    a.makeCompressed();
    {
        Solver<T> solver(&a);
        if (solver.solveInPlace(heat, k) != 0)
            return -1;
    }
    if (ops.interiorSelection.rows() == 0) {
        u *= T(1) - boundaryBlend_;
        return -1;
    }
    SparseMatrix restrictedA = lowerPart<T>(SparseMatrix(
        ops.interiorSelection * SparseMatrix(a.template selfadjointView<Eigen::Lower>()) *
        SparseMatrix(ops.interiorSelection.transpose())));
    Solver<T> dirichlet(&restrictedA);
    if (dirichlet.solveInPlace(restricted.data(), k) != 0)
        return -1;
    u = (T(1) - boundaryBlend_) * u + boundaryBlend_ * (ops.interiorSelection.transpose() * restricted);
    return 0;
}

template <typename T>
std::int32_t HeatMethod<T>::computeDistances(std::uint32_t nbColumns, const T* heat, T* distances) const
{
    const std::uint32_t nbV = chart_->nbVertices();
    std::fill(distances, distances + std::size_t(nbV) * nbColumns, T(0));
    std::size_t t = 0;
    for (const Face* face : chart_->faces()) {
        const Vector3 n = face->normal().template cast<T>();
        for (std::size_t f = 0; f < face->triangles().size(); ++f) {
            const TriangleGeometry& g = operators_.triangles[t++];
            const Vector3 r[3] = {n.cross(g.edges[0]), n.cross(g.edges[1]), n.cross(g.edges[2])};
            for (std::uint32_t c = 0; c < nbColumns; ++c) {
                const T* u = heat + std::size_t(c) * nbV;
                Vector3 grad = u[g.indices[0]] * r[2] + u[g.indices[1]] * r[0] + u[g.indices[2]] * r[1];
                const T squared = grad.dot(grad);
                if (squared > T(0))
                    grad /= std::sqrt(squared);
                const Vector3 x = -grad;
                T* d = distances + std::size_t(c) * nbV;
                for (int l = 0; l < 3; ++l) {
                    const int m = (l + 1) % 3, p = (l + 2) % 3;
                    d[g.indices[l]] += x.dot(g.edges[m]) * g.halfCotangents[p] - x.dot(g.edges[l]) * g.halfCotangents[m];
                }
            }
        }
    }
    Solver<T> solver(&operators_.laplacian);
    return solver.solveInPlace(distances, nbColumns) == 0 ? 0 : -1;
}

template <typename T>
std::int32_t HeatMethod<T>::computeDistancesFrom(std::uint32_t vertex, T* distances) const
{
    std::vector<T> heat(chart_->nbVertices());
    if (computeHeat({{vertex}}, heat.data()) != 0)
        return -1;
    return computeDistances(1, heat.data(), distances);
}

template class HeatMethod<float>;
template class HeatMethod<double>;

} // namespace mesh::geodesics
