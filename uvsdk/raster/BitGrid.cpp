#include "uvsdk/raster/BitGrid.h"

#include <stdexcept>
#include <vector>

namespace utilities::comgeo {
namespace {

uint64_t cellCount(uint64_t size0, uint64_t size1)
{
    uint64_t count = 0;
    if (__builtin_mul_overflow(size0, size1, &count))
        throw std::length_error("BitGrid size overflows 64 bits");
    return count;
}

} // namespace

BitGrid::BitGrid(uint64_t size0, uint64_t size1)
    : m_size0(size0)
    , m_size1(size1)
    , m_bits(cellCount(size0, size1))
{
}

void BitGrid::checkWindow(uint64_t sourceSize0, uint64_t sourceSize1, Offset offset) const
{
    const auto fits = [](uint64_t origin, uint64_t extent, uint64_t limit) {
        return origin <= limit && extent <= limit - origin;
    };
    if (!fits(offset.first, sourceSize0, m_size0) || !fits(offset.second, sourceSize1, m_size1))
        throw std::out_of_range("BitGrid window does not fit the target grid");
}

void BitGrid::orAt(const BitGrid& source, Offset offset)
{
    checkWindow(source.m_size0, source.m_size1, offset);
    for (auto b = source.m_bits.find_first(); b != Bits::npos; b = source.m_bits.find_next(b)) {
        const uint64_t i = b / source.m_size1;
        const uint64_t j = b % source.m_size1;
        m_bits.set(index(offset.first + i, offset.second + j));
    }
}

bool BitGrid::overlaps(const BitGrid& source, Offset offset) const
{
    checkWindow(source.m_size0, source.m_size1, offset);
    for (auto b = source.m_bits.find_first(); b != Bits::npos; b = source.m_bits.find_next(b)) {
        const uint64_t i = b / source.m_size1;
        const uint64_t j = b % source.m_size1;
        if (m_bits.test(index(offset.first + i, offset.second + j)))
            return true;
    }
    return false;
}

void BitGrid::dilate(const BitGrid& kernel)
{
    if (kernel.m_size0 == 1 && kernel.m_size1 == 1)
        return;

    const auto centre0 = static_cast<int64_t>(kernel.m_size0 / 2);
    const auto centre1 = static_cast<int64_t>(kernel.m_size1 / 2);
    std::vector<int64_t> offsets;
    for (uint64_t a = 0; a < kernel.m_size0; ++a) {
        for (uint64_t b = 0; b < kernel.m_size1; ++b) {
            if (kernel.cell(a, b))
                offsets.push_back((static_cast<int64_t>(a) - centre0) * static_cast<int64_t>(m_size1)
                                  + (static_cast<int64_t>(b) - centre1));
        }
    }

    const auto total = static_cast<int64_t>(m_bits.size());
    Bits dilated(m_bits.size());
    for (auto f = m_bits.find_first(); f != Bits::npos; f = m_bits.find_next(f)) {
        for (const int64_t d : offsets) {
            const int64_t target = static_cast<int64_t>(f) + d;
            if (target >= 0 && target < total)
                dilated.set(static_cast<size_t>(target));
        }
    }
    m_bits.swap(dilated);
}

} // namespace utilities::comgeo
