#pragma once
// Spectral conformal map: the UV layout is the eigenvector that maximises
// the spread of the boundary around its mean per unit of conformal energy
// (C x = mu M x, largest mu). Needs a chart with a boundary loop.

#include "uvsdk/param/Parameterizer.h"
#include "uvsdk/param/SparseSystem.h"

namespace parameterize::scm {

enum SolverVariant : std::int32_t {
    Standard = 0,            // M x = lambda x, smallest positive lambda
    InverseGeneralized = 1,  // C x = mu M x, largest mu (default)
    Generalized = 2,         // M x = lambda D x, D the boundary mass, smallest positive lambda
};

template <typename T, std::size_t Alignment, int K>
class Parameterizer final : public parameterize::Parameterizer<T, Alignment, K> {
public:
    using typename parameterize::Parameterizer<T, Alignment, K>::UVArray;
    explicit Parameterizer(mesh::Mesh* chart) : parameterize::Parameterizer<T, Alignment, K>(chart)
    {
        this->registerClassAttributes();
    }

    // The target area and the callback are not used; the eigenvector comes
    // back unscaled. -1 without a boundary loop, for an unknown variant or
    // when the eigenproblem fails; the array is then untouched.
    std::int32_t run(T targetArea, UVArray& uvs, Callback& callback) override;
    std::int32_t firstConstant() const override { return 0; }
    std::int32_t secondConstant() const override { return 0; }

    std::int32_t getSolverVariant() const { return solverVariant_; }
    void setSolverVariant(std::int32_t variant) { solverVariant_ = variant; }

private:
    std::int32_t solveStandardProblem(T* uvs) const;
    std::int32_t solveInverseGeneralizedProblem(T* uvs) const;
    std::int32_t solveGeneralizedProblem(T* uvs) const;

    std::int32_t solverVariant_ = InverseGeneralized;
};

// 4 (Dirichlet energy - signed UV area) + eps |x|^2 over the 2n interleaved
// UV values, lower triangle stored; eps is 1e-6 in float, 1e-8 in double.
template <typename T>
SparseMatrix<T> buildConformalEnergyMatrix(const mesh::Mesh& chart);

} // namespace parameterize::scm
