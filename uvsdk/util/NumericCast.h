#pragma once
// Checked conversions of sizes, counts and pointer differences to the 32-bit
// values that leave the mesh model. A value that does not fit raises
// boost::numeric::positive_overflow or negative_overflow, never wraps.

#include <boost/numeric/conversion/cast.hpp>

#include <cstddef>
#include <cstdint>

namespace utilities {

template <typename From>
inline std::uint32_t toU32(From value)
{
    return boost::numeric_cast<std::uint32_t>(value);
}

// Index of element `p` in the array that starts at `base`.
template <typename T>
inline std::uint32_t indexIn(const T* base, const T* p)
{
    return boost::numeric_cast<std::uint32_t>(p - base);
}

} // namespace utilities
