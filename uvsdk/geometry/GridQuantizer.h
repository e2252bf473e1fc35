#pragma once
// Maps a 2D box onto an unsigned integer grid of `resolution` steps per
// axis: every finite point lands in 0 .. resolution - 1.

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace utilities::comgeo {

class GridQuantizer {
public:
    using Point = Eigen::Vector2d;
    using GridPoint = Eigen::Matrix<std::uint64_t, 2, 1>;

    GridQuantizer(std::uint64_t resolution, const Point& minimum, const Point& maximum)
        : resolution_(resolution), top_(std::nextafter(double(resolution), 0.0)), minimum_(minimum),
          scale_(top_ / (maximum.x() - minimum.x()), top_ / (maximum.y() - minimum.y())),
          inverse_(1.0 / scale_.x(), 1.0 / scale_.y())
    {
    }

    GridPoint quantize(const Point& p) const
    {
        GridPoint g;
        for (int axis = 0; axis < 2; ++axis)
            g[axis] = static_cast<std::uint64_t>(std::clamp((p[axis] - minimum_[axis]) * scale_[axis], 0.0, top_));
        return g;
    }
    Point unquantize(const GridPoint& g) const
    {
        return {minimum_.x() + double(g.x()) * inverse_.x(), minimum_.y() + double(g.y()) * inverse_.y()};
    }
    std::uint64_t resolution() const { return resolution_; }

private:
    std::uint64_t resolution_;
    double top_;
    Point minimum_;
    Point scale_;
    Point inverse_;
};

} // namespace utilities::comgeo
