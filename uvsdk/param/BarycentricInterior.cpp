#include "uvsdk/param/Barycentric.h"

#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/param/BarycentricWeights.h"
#include "uvsdk/param/SparseSystem.h"

#include <limits>

namespace parameterize::barycentric {

template <typename T, typename W>
std::int32_t solveInterior(const mesh::Mesh& chart, const FixedVertices<T>& fixed, T* uvs)
{
    using Policy = WeightPolicy<T, W>;
    const std::uint32_t nbFree = fixed.nbFreeVertices();
    if (nbFree == 0) {
        fixed.scatter(uvs);
        return 0;
    }
    if (nbFree > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
        return -1;

    const std::vector<std::int32_t> freeIndex = fixed.freeIndexTable();
    std::vector<Eigen::Triplet<T, int>> triplets;
    triplets.reserve(std::size_t(9) * chart.nbTriangles());
    Eigen::Matrix<T, Eigen::Dynamic, 2> rhs = Eigen::Matrix<T, Eigen::Dynamic, 2>::Zero(nbFree, 2);
    TriangleStamp<T> stamp;
    stamp.triplets = &triplets;
    stamp.rhs = &rhs;
    std::array<Eigen::Matrix<T, 2, 1>, 3> corners;
    for (const mesh::Face* face : chart.faces()) {
        const mesh::FaceFrame& frame = face->frame();
        for (const mesh::FaceTriangle& triangle : face->triangles()) {
            for (int k = 0; k < 3; ++k) {
                const mesh::Vertex* v = triangle.corners[k]->vertex();
                const std::int32_t index = freeIndex[chart.vertexIndex(v)];
                stamp.index[std::size_t(k)] = index;
                if (index < 0)
                    stamp.fixedUV[std::size_t(k)] = fixed.fixedUV(v);
                corners[std::size_t(k)] = frame.project(*v->position()).template cast<T>();
            }
            Policy::stamp(Policy::terms(corners), stamp);
        }
    }

    // Symmetric policies keep the lower triangle; the others store every
    // entry and are handed over transposed, as the unsymmetric solver solves
    // with the transpose of what it is given.
    const int n = static_cast<int>(nbFree);
    SparseMatrix<T> matrix(n, n);
    if constexpr (Policy::symmetric) {
        matrix.setFromTriplets(triplets.begin(), triplets.end());
    } else {
        for (Eigen::Triplet<T, int>& t : triplets)
            t = Eigen::Triplet<T, int>(t.col(), t.row(), t.value());
        matrix.setFromTriplets(triplets.begin(), triplets.end());
    }
    triplets = {};
    matrix.makeCompressed();
    // A free vertex in no triangle has an empty row: no solution to give it.
    for (int j = 0; j < n; ++j)
        if (matrix.outerIndexPtr()[j] == matrix.outerIndexPtr()[j + 1])
            return -1;

    std::int32_t error = 0;
    if constexpr (Policy::symmetric) {
        error = solveSymmetricInPlace<T>(matrix, rhs.data(), 2, true);
    } else {
        utilities::linalg::SparseDirectSolver<T, utilities::linalg::RealStructurallySymmetric> solver(&matrix);
        error = solver.solveInPlace(rhs.data(), 2);
    }
    if (error != 0 || !rhs.allFinite())
        return -1;

    // Only now the caller's array: a failed run leaves it as it was.
    for (int i = 0; i < n; ++i) {
        uvs[2 * std::size_t(i)] = rhs(i, 0);
        uvs[2 * std::size_t(i) + 1] = rhs(i, 1);
    }
    fixed.scatter(uvs);
    return 0;
}

#define PLESSA_INSTANTIATE(T)                                                                                        \
    template std::int32_t solveInterior<T, Weight::Tutte>(const mesh::Mesh&, const FixedVertices<T>&, T*);           \
    template std::int32_t solveInterior<T, Weight::MeanValue>(const mesh::Mesh&, const FixedVertices<T>&, T*);       \
    template std::int32_t solveInterior<T, Weight::Wachspress>(const mesh::Mesh&, const FixedVertices<T>&, T*);      \
    template std::int32_t solveInterior<T, Weight::DiscreteHarmonicCoordinates>(const mesh::Mesh&,                   \
                                                                                const FixedVertices<T>&, T*);        \
    template std::int32_t solveInterior<T, Weight::BiHarmonic>(const mesh::Mesh&, const FixedVertices<T>&, T*);
PLESSA_INSTANTIATE(float)
PLESSA_INSTANTIATE(double)
#undef PLESSA_INSTANTIATE

} // namespace parameterize::barycentric
