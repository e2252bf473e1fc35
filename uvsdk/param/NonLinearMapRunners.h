#pragma once
// The run-time choice of the non-linear map's energy, injectivity policy,
// solver and line-search condition. This build has no non-linear map: the
// runners check the choices and report the map unavailable, so that callers
// fall back to the spectral conformal map.

#include <cstdint>

namespace mesh {
class Mesh;
}

namespace parameterize::nlm {

struct NonLinearMapChoice {
    const void* convergence = nullptr; // float threshold, then unsigned cap
    std::int32_t energy = 1;
    std::int32_t injectivity = 0;
    const float* border = nullptr;
    std::int32_t solver = 0;
    const std::int32_t* history = nullptr;
    const float* lineSearchConstant = nullptr;
};

inline constexpr std::int32_t kInvalidChoice = -3;
inline constexpr std::int32_t kRunFailed = -2;

// -3 for an energy or injectivity outside 0-1 or a solver outside 0-3;
// otherwise the status of run-and-write-back, -2 while the map is missing.
std::int32_t runArmijo(mesh::Mesh& chart, const NonLinearMapChoice& choice);
std::int32_t runStrongWolfe(mesh::Mesh& chart, const NonLinearMapChoice& choice);
std::int32_t runWolfe(mesh::Mesh& chart, const NonLinearMapChoice& choice);

bool isAvailable();

} // namespace parameterize::nlm
