#pragma once

#include <boost/dynamic_bitset.hpp>

#include <cstdint>
#include <utility>

namespace utilities::comgeo {

// A size0 x size1 array of bits; cell (i, j) is bit j + i * size1, so cells
// (i, j) and (i, j + 1) are neighbours in memory.
class BitGrid
{
public:
    using Bits = boost::dynamic_bitset<uint32_t>;
    using Offset = std::pair<uint64_t, uint64_t>;

    BitGrid(uint64_t size0, uint64_t size1);
    explicit BitGrid(std::pair<uint64_t, uint64_t> size) : BitGrid(size.first, size.second) {}

    uint64_t size0() const { return m_size0; }
    uint64_t size1() const { return m_size1; }

    Bits::reference cell(uint64_t i, uint64_t j) { return m_bits[index(i, j)]; }
    bool cell(uint64_t i, uint64_t j) const { return m_bits[index(i, j)]; }
    uint64_t count() const { return m_bits.count(); }

    // Sets every cell (o0 + i, o1 + j) whose source cell (i, j) is set.
    void orAt(const BitGrid& source, Offset offset);
    // Whether a set source cell meets a set cell of this grid at the offset.
    bool overlaps(const BitGrid& source, Offset offset) const;
    // Dilation by a kernel centred on its cell (k0 / 2, k1 / 2). Offsets run
    // on linear indices: callers keep a margin of half the kernel.
    void dilate(const BitGrid& kernel);

    // Throws std::out_of_range unless a source of that size fits at the offset.
    void checkWindow(uint64_t sourceSize0, uint64_t sourceSize1, Offset offset) const;

private:
    uint64_t index(uint64_t i, uint64_t j) const { return j + i * m_size1; }

    uint64_t m_size0;
    uint64_t m_size1;
    Bits m_bits;
};

} // namespace utilities::comgeo
