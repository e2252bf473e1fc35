#pragma once
// Error codes of the sparse direct solvers, and their texts.

#include <cstdint>

namespace utilities::linalg::solver_error {

inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t InputInconsistent = -1;
inline constexpr std::int32_t NotEnoughMemory = -2;
inline constexpr std::int32_t ReorderingProblem = -3;
inline constexpr std::int32_t ZeroPivot = -4;
inline constexpr std::int32_t Internal = -5;
inline constexpr std::int32_t ReorderingFailed = -6;
inline constexpr std::int32_t SingularDiagonal = -7;
inline constexpr std::int32_t IntegerOverflow = -8;

const char* text(std::int32_t code);

} // namespace utilities::linalg::solver_error
