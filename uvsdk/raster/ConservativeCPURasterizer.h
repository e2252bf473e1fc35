#pragma once

#include "uvsdk/raster/IRasterizer.h"

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace utilities::comgeo {

// Sets every cell that a polygon edge passes through and every cell inside
// the polygons (non-zero winding along each column). Column i covers
// x * width in [i, i + 1), row j covers y * height in [j, j + 1); points
// outside the unit square land in the border cells.
template <typename Point>
class ConservativeCPURasterizer final : public IRasterizer<Point>
{
public:
    using Scalar = typename Point::Scalar;

    ConservativeCPURasterizer(uint64_t width, uint64_t height)
        : m_width(checkedSize(width))
        , m_height(checkedSize(height))
        , m_inverseWidth(inverse(width))
        , m_boundary(width, height)
        , m_windingCounts(width * height, 0)
    {
    }

    uint64_t width() const { return m_width; }
    uint64_t height() const { return m_height; }

    void rasterize(const std::vector<Point>& points) override
    {
        if (points.size() < 2)
            return;
        const Point* previous = &points.back();
        for (const Point& current : points) {
            rasterizeEdge(*previous, current);
            previous = &current;
        }
    }

    void copyTo(BitGrid& target, BitGrid::Offset offset) const override
    {
        target.checkWindow(m_width, m_height, offset);
        forEachFilledValue([&](uint64_t i, uint64_t j, bool filled) {
            target.cell(offset.first + i, offset.second + j) = filled;
        });
    }

    BitGrid toGrid() const override
    {
        BitGrid grid(m_width, m_height);
        forEachFilledValue([&](uint64_t i, uint64_t j, bool filled) {
            if (filled)
                grid.cell(i, j) = true;
        });
        return grid;
    }

    void reset() override
    {
        std::fill(m_windingCounts.begin(), m_windingCounts.end(), 0);
        m_boundary = BitGrid(m_width, m_height);
    }

private:
    struct Cell
    {
        uint64_t column;
        uint64_t row;
    };

    static uint64_t checkedSize(uint64_t size)
    {
        if (size == 0)
            throw std::invalid_argument("A raster needs at least one column and one row");
        return size;
    }

    static Scalar inverse(uint64_t width)
    {
        if constexpr (std::is_same_v<Scalar, float>)
            return static_cast<float>(1.0 / static_cast<double>(static_cast<float>(width)));
        else
            return Scalar(1) / static_cast<Scalar>(width);
    }

    // Truncation of a non-negative value clamped to [0, count - 1]; NaN gives 0.
    static uint64_t clampedIndex(Scalar value, uint64_t count)
    {
        if (!(value > Scalar(0)))
            return 0;
        if (value >= static_cast<Scalar>(count))
            return count - 1;
        return std::min(count - 1, static_cast<uint64_t>(value));
    }

    Cell cellOf(const Point& p) const
    {
        return {clampedIndex(p.x() * static_cast<Scalar>(m_width), m_width),
                clampedIndex(p.y() * static_cast<Scalar>(m_height), m_height)};
    }

    void markColumn(uint64_t column, uint64_t rowA, uint64_t rowB)
    {
        for (uint64_t m = std::min(rowA, rowB); m <= std::max(rowA, rowB); ++m)
            m_boundary.cell(column, m) = true;
    }

    // One crossing per column whose right border the edge passes, at the
    // highest row it touches there: +1 towards larger x, -1 otherwise.
    void rasterizeEdge(const Point& p, const Point& q)
    {
        const Cell c0 = cellOf(p);
        const Cell c1 = cellOf(q);
        const bool leftToRight = c0.column <= c1.column;
        const int32_t sign = leftToRight ? 1 : -1;
        const Cell left = leftToRight ? c0 : c1;
        const Cell right = leftToRight ? c1 : c0;
        uint64_t row = left.row;

        if (left.column != right.column) {
            const Scalar slope = (q.y() - p.y()) / (q.x() - p.x());
            for (uint64_t k = left.column; k < right.column; ++k) {
                const Scalar border = static_cast<Scalar>(k + 1) * m_inverseWidth;
                const Scalar crossing = (border - p.x()) * slope + p.y();
                const uint64_t crossingRow = clampedIndex(std::abs(crossing * static_cast<Scalar>(m_height)), m_height);
                markColumn(k, row, crossingRow);
                m_windingCounts[std::max(row, crossingRow) + k * m_height] += sign;
                row = crossingRow;
            }
        }
        markColumn(right.column, row, right.row);
    }

    template <typename Visit>
    void forEachFilledValue(Visit&& visit) const
    {
        for (uint64_t i = 0; i < m_width; ++i) {
            int64_t sum = 0;
            for (uint64_t j = 0; j < m_height; ++j) {
                sum += m_windingCounts[j + i * m_height];
                visit(i, j, m_boundary.cell(i, j) || sum != 0);
            }
        }
    }

    uint64_t m_width;
    uint64_t m_height;
    Scalar m_inverseWidth;
    BitGrid m_boundary;
    std::vector<int32_t> m_windingCounts;
};

using ConservativeCPURasterizerF = ConservativeCPURasterizer<Eigen::Matrix<float, 2, 1>>;
using ConservativeCPURasterizerD = ConservativeCPURasterizer<Eigen::Matrix<double, 2, 1>>;

} // namespace utilities::comgeo
