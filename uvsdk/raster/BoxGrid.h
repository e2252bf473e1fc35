#pragma once

#include <Eigen/Core>

#include <cmath>
#include <cstdint>

namespace utilities::comgeo {

// Mapping between the points of an axis-aligned box and an n x n grid.
template <typename Point>
class BoxGrid
{
public:
    using Scalar = typename Point::Scalar;
    using Cell = Eigen::Matrix<int64_t, 2, 1>;

    BoxGrid(const Point& lower, const Point& upper, uint64_t cellsPerSide)
        : m_cellsPerSide(cellsPerSide)
        , m_origin(lower)
    {
        const Scalar top = this->top();
        for (int axis = 0; axis < 2; ++axis) {
            m_scale[axis] = top * (Scalar(1) / (upper[axis] - lower[axis]));
            m_inverseScale[axis] = Scalar(1) / m_scale[axis];
        }
    }

    uint64_t cellsPerSide() const { return m_cellsPerSide; }
    const Point& origin() const { return m_origin; }
    const Point& scale() const { return m_scale; }

    // The largest scalar below n, so that the upper corner maps to cell n - 1.
    Scalar top() const { return std::nextafter(static_cast<Scalar>(m_cellsPerSide), Scalar(0)); }

    Cell cellOf(const Point& p) const
    {
        const Scalar top = this->top();
        Cell cell;
        for (int axis = 0; axis < 2; ++axis) {
            Scalar v = (p[axis] - m_origin[axis]) * m_scale[axis];
            if (v > top)
                v = top;
            if (!(v >= Scalar(0))) // also NaN
                v = Scalar(0);
            cell[axis] = static_cast<int64_t>(v);
        }
        return cell;
    }

    Point cellCorner(const Cell& cell) const
    {
        Point corner;
        for (int axis = 0; axis < 2; ++axis)
            corner[axis] = static_cast<Scalar>(cell[axis]) * m_inverseScale[axis] + m_origin[axis];
        return corner;
    }

private:
    uint64_t m_cellsPerSide;
    Point m_origin;
    Point m_scale;
    Point m_inverseScale;
};

} // namespace utilities::comgeo
