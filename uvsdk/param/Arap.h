#pragma once
// As-rigid-as-possible parameterization by the local/global method: from
// Tutte's embedding, a fixed number of iterations each fit one 2x2 map per
// triangle to the current UVs (a rotation, or in hybrid mode a map between a
// similarity and a rotation) and solve the cotangent Laplacian for new UVs.

#include "uvsdk/config/AttributeTraits.h"
#include "uvsdk/param/Parameterizer.h"
#include "uvsdk/param/SparseSystem.h"

#include <Eigen/Core>

#include <array>
#include <memory>
#include <vector>

namespace utilities::linalg {
template <typename T, int MatrixType>
class SparseDirectSolver;
}

namespace parameterize::arap {

namespace Mode {
struct Regular {};
struct Hybrid {};
} // namespace Mode

struct CommonAttributes {
    utilities::config::Attribute<MaxNbIterationsTraits> maxNbIterations{20u};
};

template <typename ModeTag>
struct Attributes : CommonAttributes {};

template <>
struct Attributes<Mode::Hybrid> : CommonAttributes {
    utilities::config::Attribute<LambdaTraits> lambda{1.0f};
};

// Rest shape of one triangle in its face frame.
template <typename T, typename ModeTag>
struct CotangentTriangle {
    using Vector2 = Eigen::Matrix<T, 2, 1>;
    using Matrix2 = Eigen::Matrix<T, 2, 2>;

    std::array<T, 3> cot{};
    // edge[k] = P_k - P_(k-1).
    std::array<Vector2, 3> edge;
    // Hybrid: cot[1] |edge[0]|^2 + cot[2] |edge[1]|^2 + cot[0] |edge[2]|^2,
    // four times the area: the rest shape's term of the fit energy, of the
    // same dimension as the fit's correlations.
    T weightedSquaredLength = T(0);

    CotangentTriangle(const std::array<Vector2, 3>& p);
    // The map that best takes the rest edges to the current UV edges.
    Matrix2 fit(const Vector2& u0, const Vector2& u1, const Vector2& u2, T lambda) const;
};

template <typename T, std::size_t Alignment, int K, typename ModeTag>
class Parameterizer final : public Attributes<ModeTag>, public parameterize::Parameterizer<T, Alignment, K> {
public:
    using typename parameterize::Parameterizer<T, Alignment, K>::UVArray;

    explicit Parameterizer(mesh::Mesh* chart);
    ~Parameterizer() override;

    const utilities::config::AttributeAccessors<float>& classFloatAttributes() const override;
    const utilities::config::AttributeAccessors<unsigned>& classUintAttributes() const override;

    // -1 without a boundary loop, when the set-up or the initial embedding
    // fails, or when a solve fails (the previous iteration's UVs remain).
    std::int32_t run(T targetArea, UVArray& uvs, Callback& callback) override;
    std::int32_t firstConstant() const override { return 1; }
    std::int32_t secondConstant() const override { return 0; }

    bool prepareSystem();
    void localStep(const T* uvs, Eigen::Matrix<T, Eigen::Dynamic, 2>& rhs, T lambda) const;

private:
    struct Solver;
    std::vector<CotangentTriangle<T, ModeTag>> triangles_;
    std::vector<std::array<std::uint32_t, 3>> corners_;
    SparseMatrix<T> laplacian_;
    // Column 0 of the Laplacian: the pinned vertex 0 moves to the right.
    Eigen::Matrix<T, Eigen::Dynamic, 1> pinnedColumn_;
    std::unique_ptr<Solver> solver_;
};

} // namespace parameterize::arap
