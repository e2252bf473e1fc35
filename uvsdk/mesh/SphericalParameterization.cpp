#include "uvsdk/mesh/SphericalParameterization.h"

#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/solver/SparseDirectSolver.h"

#include <Eigen/Geometry>
#include <Eigen/SparseCore>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace mesh {

namespace {

template <typename T>
using Matrix3X = Eigen::Matrix<T, Eigen::Dynamic, 3>;
template <typename T>
using Sparse = Eigen::SparseMatrix<T, Eigen::ColMajor, int>;
template <typename T>
using Triangle = Eigen::Matrix<T, 3, 3>; // rows: the positions of the corners

template <typename T>
constexpr T regularization()
{
    return std::is_same_v<T, float> ? T(1e-6) : T(1e-8);
}

// The chart's triangles over an indexed copy of its positions.
template <typename T>
struct IndexedTriangleMesh {
    Matrix3X<T> vertices;
    std::vector<std::array<int, 3>> triangles;

    explicit IndexedTriangleMesh(const Mesh& chart) : vertices(chart.nbVertices(), 3)
    {
        for (std::size_t i = 0; i < chart.vertices().size(); ++i)
            vertices.row(Eigen::Index(i)) = chart.vertices()[i]->position()->template cast<T>().transpose();
        triangles.reserve(chart.nbTriangles());
        for (const Face* face : chart.faces())
            for (const FaceTriangle& t : face->triangles())
                triangles.push_back({int(chart.vertexIndex(t.corners[0]->vertex())),
                                     int(chart.vertexIndex(t.corners[1]->vertex())),
                                     int(chart.vertexIndex(t.corners[2]->vertex()))});
    }

    Triangle<T> corners(const std::array<int, 3>& t) const
    {
        Triangle<T> c;
        for (int k = 0; k < 3; ++k)
            c.row(k) = vertices.row(t[std::size_t(k)]);
        return c;
    }
    static T area(const Triangle<T>& c)
    {
        const Eigen::Matrix<T, 3, 1> e1 = (c.row(1) - c.row(0)).transpose(), e2 = (c.row(2) - c.row(0)).transpose();
        return T(0.5) * e1.cross(e2).stableNorm();
    }
    T totalArea() const
    {
        T sum = T(0);
        for (const auto& t : triangles)
            sum += area(corners(t));
        return sum;
    }
    Eigen::Matrix<T, 1, 3> areaWeightedCentroid() const
    {
        Eigen::Matrix<T, 1, 3> sum = Eigen::Matrix<T, 1, 3>::Zero();
        for (const auto& t : triangles) {
            const Triangle<T> c = corners(t);
            sum += area(c) * c.colwise().mean();
        }
        return sum / totalArea();
    }
    // Centres the surface at its centroid and scales it to unit area;
    // returns the scale and the centre it used.
    std::pair<T, Eigen::Matrix<T, 1, 3>> normalize()
    {
        const Eigen::Matrix<T, 1, 3> centre = areaWeightedCentroid();
        const T scale = T(1) / std::sqrt(totalArea());
        vertices = (vertices.rowwise() - centre) * scale;
        return {scale, centre};
    }

    // The lower triangles of the assembled local matrices; every triangle
    // stores its six positions (an exact zero as epsilon), so that every
    // matrix assembled over the same triangles has the same pattern.
    template <typename Local>
    Sparse<T> assemble(Local&& local) const
    {
        std::vector<Eigen::Triplet<T, int>> entries;
        entries.reserve(6 * triangles.size());
        for (const auto& t : triangles) {
            const Triangle<T> m = local(corners(t));
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c <= r; ++c) {
                    const int i = t[std::size_t(r)], j = t[std::size_t(c)];
                    const T value = m(r, c) == T(0) ? std::numeric_limits<T>::epsilon() : m(r, c);
                    entries.emplace_back(std::max(i, j), std::min(i, j), value);
                }
        }
        Sparse<T> matrix(vertices.rows(), vertices.rows());
        matrix.setFromTriplets(entries.begin(), entries.end());
        matrix.makeCompressed();
        return matrix;
    }
};

template <typename T>
Triangle<T> localMass(const Triangle<T>& c)
{
    const T a = IndexedTriangleMesh<T>::area(c);
    Triangle<T> m = Triangle<T>::Constant(a / T(12));
    m.diagonal().setConstant(T(2) * a / T(12));
    return m;
}

template <typename T>
Triangle<T> localStiffness(const Triangle<T>& c)
{
    const T a = IndexedTriangleMesh<T>::area(c);
    Triangle<T> m = Triangle<T>::Zero();
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        const T value = -(c.row(i) - c.row(k)).dot(c.row(j) - c.row(k)) / a;
        m(i, j) = m(j, i) = value;
    }
    for (int r = 0; r < 3; ++r)
        m(r, r) = -(m.row(r).sum());
    return m;
}

template <typename T>
void addToDiagonal(Sparse<T>& m, T value)
{
    for (Eigen::Index k = 0; k < m.rows(); ++k)
        m.coeffRef(k, k) += value;
}

template <typename T>
std::int32_t conformalizedMeanCurvatureFlow(IndexedTriangleMesh<T>& mesh, const SphericalParameterizationParameters& p)
{
    using namespace utilities::linalg;
    const auto [scale, centre] = mesh.normalize();
    const Sparse<T> stiffness = mesh.assemble(localStiffness<T>);
    const Sparse<T> step = static_cast<T>(p.timeStep) * stiffness;
    Sparse<T> system = stiffness;
    addToDiagonal(system, regularization<T>());
    SparseDirectSolver<T, RealSymmetricPositiveDefinite> solver(&system);
    if (solver.analyzePattern() != 0)
        return -1;
    for (std::uint32_t iteration = 0; iteration < p.nbIterations; ++iteration) {
        const Sparse<T> mass = mesh.assemble(localMass<T>);
        Matrix3X<T> rhs = mass.template selfadjointView<Eigen::Lower>() * mesh.vertices;
        Sparse<T> next = mass + step;
        addToDiagonal(next, regularization<T>());
        if (next.nonZeros() != system.nonZeros())
            return -1;
        std::copy(next.valuePtr(), next.valuePtr() + next.nonZeros(), system.valuePtr());
        solver.matrixValuesChanged();
        if (solver.solveInPlace(rhs.data(), 3) != 0 || !rhs.allFinite())
            return -1;
        mesh.vertices = rhs;
        mesh.normalize();
    }
    mesh.vertices = (mesh.vertices / scale).rowwise() + centre;
    return 0;
}

// The triangle's edges a - c, b - a, c - b in a frame of its own plane; NaN
// when the triangle has no plane.
template <typename T>
Eigen::Matrix<T, 3, 2> flattenTriangleEdges(const Triangle<T>& c)
{
    Eigen::Matrix<T, 3, 2> edges = Eigen::Matrix<T, 3, 2>::Constant(std::numeric_limits<T>::quiet_NaN());
    const Eigen::Matrix<T, 3, 1> a = c.row(0).transpose(), b = c.row(1).transpose(), d = c.row(2).transpose();
    Eigen::Matrix<T, 3, 1> n = (b - a).cross(d - a);
    n /= n.norm();
    if (!n.allFinite())
        return edges;
    const Eigen::Matrix<T, 3, 1> t1 = (b - a).stableNormalized();
    const Eigen::Matrix<T, 3, 1> t2 = n.cross(t1);
    const Eigen::Matrix<T, 3, 1> e[3] = {a - d, b - a, d - b};
    for (int k = 0; k < 3; ++k)
        edges.row(k) << e[k].dot(t1), e[k].dot(t2);
    return edges;
}

// The larger of the map's stretch and the inverse of its compression: the
// singular values of the map from the reference triangle's edges (b - a,
// c - a, rows 1 and -0 of the flattened edges) to the image's, the second
// one negative when the map turns the triangle over.
template <typename T>
T isometricTriangleDistortion(const Eigen::Matrix<T, 3, 2>& reference, const Eigen::Matrix<T, 3, 2>& image)
{
    const auto edges = [](const Eigen::Matrix<T, 3, 2>& e) {
        Eigen::Matrix<T, 2, 2> m;
        m.col(0) = e.row(1).transpose();
        m.col(1) = -e.row(0).transpose();
        return m;
    };
    const Eigen::Matrix<T, 2, 2> g = edges(image) * edges(reference).inverse();
    const T e = std::sqrt((g(0, 1) - g(1, 0)) * (g(0, 1) - g(1, 0)) + (g(0, 0) + g(1, 1)) * (g(0, 0) + g(1, 1)));
    const T f = std::sqrt((g(0, 1) + g(1, 0)) * (g(0, 1) + g(1, 0)) + (g(0, 0) - g(1, 1)) * (g(0, 0) - g(1, 1)));
    const T s1 = (e + f) / T(2), s2 = (e - f) / T(2);
    return std::max(s1, T(1) / std::max(std::abs(s2), std::numeric_limits<T>::epsilon()));
}

} // namespace

const SphericalParameterizationParameters* defaultSphericalParameterizationParameters()
{
    static const SphericalParameterizationParameters defaults;
    return &defaults;
}

template <typename T>
std::int32_t sphericalParameterization(const Mesh& chart, T* out, const SphericalParameterizationParameters* params)
{
    if (chart.nbBoundaries() != 0 || chart.nbTriangles() == 0)
        return -1;
    const SphericalParameterizationParameters& p = params ? *params : *defaultSphericalParameterizationParameters();
    IndexedTriangleMesh<T> mesh(chart);
    // The flow divides by every triangle's area and scales by the total.
    for (const auto& t : mesh.triangles)
        if (!(IndexedTriangleMesh<T>::area(mesh.corners(t)) > T(0)))
            return -1;
    if (conformalizedMeanCurvatureFlow(mesh, p) != 0)
        return -1;
    if (p.projectOnUnitSphere) {
        mesh.vertices = mesh.vertices.rowwise() - mesh.areaWeightedCentroid();
        mesh.vertices.rowwise().normalize();
    }
    if (!mesh.vertices.allFinite())
        return -1;
    for (Eigen::Index i = 0; i < mesh.vertices.rows(); ++i)
        for (int k = 0; k < 3; ++k)
            out[3 * std::size_t(i) + std::size_t(k)] = mesh.vertices(i, k);
    return 0;
}

template <typename T>
void sphericalDistortions(const Mesh& chart, const T* sphere, T* out)
{
    std::size_t next = 0;
    for (const Face* face : chart.faces())
        for (const FaceTriangle& t : face->triangles()) {
            Triangle<T> flat, round;
            for (int k = 0; k < 3; ++k) {
                const Vertex* v = t.corners[k]->vertex();
                const std::size_t i = chart.vertexIndex(v);
                flat.row(k) = v->position()->template cast<T>().transpose();
                round.row(k) << sphere[3 * i], sphere[3 * i + 1], sphere[3 * i + 2];
            }
            out[next++] = isometricTriangleDistortion<T>(flattenTriangleEdges(flat), flattenTriangleEdges(round));
        }
}

template std::int32_t sphericalParameterization<float>(const Mesh&, float*, const SphericalParameterizationParameters*);
template std::int32_t sphericalParameterization<double>(const Mesh&, double*, const SphericalParameterizationParameters*);
template void sphericalDistortions<float>(const Mesh&, const float*, float*);
template void sphericalDistortions<double>(const Mesh&, const double*, double*);

} // namespace mesh
