#include "uvsdk/param/PlanarProjection.h"

#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/util/ThreadPool.h"

#include <Eigen/Eigenvalues>

#include <mutex>
#include <vector>

namespace parameterize::planar_projection {

template <typename T, std::size_t Alignment, int K>
std::int32_t Parameterizer<T, Alignment, K>::run(T, UVArray& uvs, Callback&)
{
    using Vector3 = Eigen::Matrix<T, 3, 1>;
    using Matrix3 = Eigen::Matrix<T, 3, 3>;
    const mesh::Mesh& chart = *this->mesh();
    const std::vector<mesh::Vertex*>& vertices = chart.vertices();
    const std::uint64_t n = vertices.size();
    if (n < 2)
        return -1;

    // Centroid and scatter gathered on the worker pool, one partial sum per
    // range, added in range order so that the result does not depend on
    // scheduling.
    auto& pool = utilities::thread::ThreadPool::instance();
    std::vector<Vector3> partialSums;
    std::mutex mutex;
    auto gather = [&](auto&& perRange) {
        utilities::thread::parallelFor(pool, n, 16, [&](std::uint64_t begin, std::uint64_t end, std::size_t range) {
            perRange(begin, end, range);
        });
    };
    std::vector<Vector3> sums(utilities::thread::hardwareConcurrency() + 1, Vector3::Zero());
    std::vector<Matrix3> scatters(sums.size(), Matrix3::Zero());
    gather([&](std::uint64_t begin, std::uint64_t end, std::size_t range) {
        Vector3 s = Vector3::Zero();
        for (std::uint64_t i = begin; i < end; ++i)
            s += vertices[i]->position()->template cast<T>();
        std::lock_guard lock(mutex);
        if (range >= sums.size()) {
            sums.resize(range + 1, Vector3::Zero());
            scatters.resize(range + 1, Matrix3::Zero());
        }
        sums[range] = s;
    });
    Vector3 centroid = Vector3::Zero();
    for (const Vector3& s : sums)
        centroid += s;
    centroid /= static_cast<T>(n);
    gather([&](std::uint64_t begin, std::uint64_t end, std::size_t range) {
        Matrix3 s = Matrix3::Zero();
        for (std::uint64_t i = begin; i < end; ++i) {
            const Vector3 d = vertices[i]->position()->template cast<T>() - centroid;
            s.noalias() += d * d.transpose();
        }
        std::lock_guard lock(mutex);
        scatters[range] = s;
    });
    Matrix3 scatter = Matrix3::Zero();
    for (const Matrix3& s : scatters)
        scatter += s;

    // The principal directions are the eigenvectors of the scatter matrix;
    // the singular values of the centred positions are the square roots of
    // its eigenvalues (ascending here).
    const Eigen::SelfAdjointEigenSolver<Matrix3> eigen(scatter);
    if (eigen.info() != Eigen::Success)
        return -1;
    const T s0 = std::sqrt(std::max(eigen.eigenvalues()[2], T(0)));
    if (!(s0 > T(0)))
        return -1;
    const Vector3 first = eigen.eigenvectors().col(2) / s0;
    const Vector3 second = eigen.eigenvectors().col(1) / s0;
    for (std::uint64_t i = 0; i < n; ++i) {
        const Vector3 d = vertices[i]->position()->template cast<T>() - centroid;
        uvs[2 * i] = first.dot(d);
        uvs[2 * i + 1] = second.dot(d);
    }
    // Keep the faces counter-clockwise: the principal frame has no
    // preferred handedness.
    if (chart.signedUVArea(uvs.data()) < T(0))
        for (std::uint64_t i = 0; i < n; ++i)
            uvs[2 * i + 1] = -uvs[2 * i + 1];
    return 0;
}

#define PLESSA_INSTANTIATE(T, K) template class Parameterizer<T, 64, K>;
PLESSA_FOR_EACH_PARAMETERIZER_INSTANCE(PLESSA_INSTANTIATE)
#undef PLESSA_INSTANTIATE

} // namespace parameterize::planar_projection
