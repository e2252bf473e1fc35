#include "uvsdk/raster/BitGrid.h"
#include "uvsdk/raster/BoxGrid.h"
#include "uvsdk/raster/ConservativeCPURasterizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace utilities::comgeo;

namespace {

using PointF = Eigen::Matrix<float, 2, 1>;
using PointD = Eigen::Matrix<double, 2, 1>;
using Cells = std::set<std::pair<uint64_t, uint64_t>>;

Cells setCells(const BitGrid& grid)
{
    Cells cells;
    for (uint64_t i = 0; i < grid.size0(); ++i)
        for (uint64_t j = 0; j < grid.size1(); ++j)
            if (grid.cell(i, j))
                cells.emplace(i, j);
    return cells;
}

template <typename Point>
BitGrid rasterized(uint64_t width, uint64_t height, const std::vector<std::vector<Point>>& polygons)
{
    ConservativeCPURasterizer<Point> rasterizer(width, height);
    for (const auto& polygon : polygons)
        rasterizer.rasterize(polygon);
    return rasterizer.toGrid();
}

// Closed triangle against closed box, by separating axes, in double precision.
bool triangleMeetsBox(const std::array<PointD, 3>& t, double x0, double x1, double y0, double y1)
{
    const auto [minX, maxX] = std::minmax({t[0].x(), t[1].x(), t[2].x()});
    const auto [minY, maxY] = std::minmax({t[0].y(), t[1].y(), t[2].y()});
    if (maxX < x0 || minX > x1 || maxY < y0 || minY > y1)
        return false;
    const std::array<PointD, 4> box = {PointD(x0, y0), PointD(x1, y0), PointD(x1, y1), PointD(x0, y1)};
    for (int e = 0; e < 3; ++e) {
        const PointD a = t[e];
        const PointD b = t[(e + 1) % 3];
        const PointD normal(-(b.y() - a.y()), b.x() - a.x());
        double triMin = std::numeric_limits<double>::max(), triMax = -triMin;
        for (const PointD& p : t) {
            triMin = std::min(triMin, normal.dot(p));
            triMax = std::max(triMax, normal.dot(p));
        }
        double boxMin = std::numeric_limits<double>::max(), boxMax = -boxMin;
        for (const PointD& p : box) {
            boxMin = std::min(boxMin, normal.dot(p));
            boxMax = std::max(boxMax, normal.dot(p));
        }
        if (triMax < boxMin || boxMax < triMin)
            return false;
    }
    return true;
}

template <typename Point>
void checkAgainstBruteForce(uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(0.0, 1.0);
    std::uniform_int_distribution<uint64_t> size(1, 24);
    for (int round = 0; round < 400; ++round) {
        const uint64_t width = size(random);
        const uint64_t height = size(random);
        std::vector<Point> triangle;
        std::array<PointD, 3> exact;
        for (int k = 0; k < 3; ++k) {
            triangle.emplace_back(coordinate(random), coordinate(random));
            exact[k] = triangle.back().template cast<double>();
        }
        const BitGrid grid = rasterized<Point>(width, height, {triangle});
        // Slack for rounding of the edge walk: a cell the triangle overlaps by
        // more than the slack must be set; a set cell must lie within it.
        const double slackX = 1e-4 / double(width), slackY = 1e-4 / double(height);
        for (uint64_t i = 0; i < width; ++i) {
            for (uint64_t j = 0; j < height; ++j) {
                const double x0 = double(i) / double(width), x1 = double(i + 1) / double(width);
                const double y0 = double(j) / double(height), y1 = double(j + 1) / double(height);
                const bool overlapped = triangleMeetsBox(exact, x0 + slackX, x1 - slackX, y0 + slackY, y1 - slackY);
                const bool touched = triangleMeetsBox(exact, x0 - slackX, x1 + slackX, y0 - slackY, y1 + slackY);
                if (overlapped) {
                    ASSERT_TRUE(grid.cell(i, j)) << "missed cell " << i << "," << j << " round " << round;
                }
                if (grid.cell(i, j)) {
                    ASSERT_TRUE(touched) << "stray cell " << i << "," << j << " round " << round;
                }
            }
        }
    }
}

} // namespace

TEST(ConservativeRasterizer, CoversRandomTrianglesLikeTheBruteForceReference)
{
    checkAgainstBruteForce<PointF>(20240611);
    checkAgainstBruteForce<PointD>(97);
}

TEST(ConservativeRasterizer, FixedShapes)
{
    EXPECT_EQ(rasterized<PointF>(4, 4, {{}, {PointF(0.5f, 0.5f)}}).count(), 0u) << "0 or 1 point adds nothing";

    EXPECT_EQ(setCells(rasterized<PointF>(4, 4, {{PointF(0.55f, 0.3f), PointF(0.7f, 0.3f), PointF(0.6f, 0.45f)}})),
              (Cells{{2, 1}}));

    EXPECT_EQ(rasterized<PointF>(4, 3, {{PointF(0, 0), PointF(1, 0), PointF(1, 1), PointF(0, 1)}}).count(), 12u);

    // Sides on cell borders: a border point belongs to the cell right of / above it.
    Cells expected;
    for (uint64_t i = 1; i <= 3; ++i)
        for (uint64_t j = 1; j <= 3; ++j)
            expected.emplace(i, j);
    EXPECT_EQ(setCells(rasterized<PointF>(
                  4, 4, {{PointF(0.25f, 0.25f), PointF(0.75f, 0.25f), PointF(0.75f, 0.75f), PointF(0.25f, 0.75f)}})),
              expected);

    // A diagonal touching a cell only at its corner still marks it.
    EXPECT_EQ(rasterized<PointF>(2, 2, {{PointF(0, 0), PointF(1, 1), PointF(1, 0)}}).count(), 4u);
    EXPECT_EQ(setCells(rasterized<PointF>(2, 2, {{PointF(0, 0), PointF(0, 1), PointF(1, 1)}})),
              (Cells{{0, 0}, {0, 1}, {1, 1}}));

    // Vertices outside the unit square land in the border cells.
    const BitGrid outside = rasterized<PointF>(4, 4, {{PointF(-0.5f, 0.1f), PointF(0.1f, 1.7f), PointF(0.1f, 0.1f)}});
    EXPECT_TRUE(outside.cell(0, 0));
    EXPECT_TRUE(outside.cell(0, 3));
}

TEST(ConservativeRasterizer, HolesFollowTheWindingRule)
{
    const std::vector<PointF> outer = {PointF(0, 0), PointF(1, 0), PointF(1, 1), PointF(0, 1)};
    std::vector<PointF> hole = {PointF(0.3f, 0.3f), PointF(0.7f, 0.3f), PointF(0.7f, 0.7f), PointF(0.3f, 0.7f)};
    // Cells 4..6 of 10 lie strictly inside the hole.
    const BitGrid sameOrientation = rasterized<PointF>(10, 10, {outer, hole});
    EXPECT_EQ(sameOrientation.count(), 100u);

    std::reverse(hole.begin(), hole.end());
    const BitGrid opposite = rasterized<PointF>(10, 10, {outer, hole});
    EXPECT_FALSE(opposite.cell(5, 5));
    EXPECT_FALSE(opposite.cell(4, 4));
    EXPECT_TRUE(opposite.cell(3, 5)) << "the hole's boundary cells stay set";
    EXPECT_TRUE(opposite.cell(1, 1));
    EXPECT_EQ(opposite.count(), 100u - 9u);
}

TEST(ConservativeRasterizer, AccumulatesUntilResetAndCopiesIntoAWindow)
{
    ConservativeCPURasterizer<PointF> rasterizer(8, 8);
    const std::vector<PointF> left = {PointF(0.05f, 0.05f), PointF(0.2f, 0.05f), PointF(0.05f, 0.2f)};
    const std::vector<PointF> right = {PointF(0.8f, 0.8f), PointF(0.95f, 0.8f), PointF(0.95f, 0.95f)};
    rasterizer.rasterize(left);
    rasterizer.rasterize(right);
    Cells both = setCells(rasterized<PointF>(8, 8, {left}));
    const Cells second = setCells(rasterized<PointF>(8, 8, {right}));
    both.insert(second.begin(), second.end());
    EXPECT_EQ(setCells(rasterizer.toGrid()), both);

    BitGrid target(12, 12);
    target.cell(2 + 7, 2) = true; // inside the window, not set by the raster: cleared
    target.cell(11, 11) = true;   // outside the window: kept
    rasterizer.copyTo(target, {2, 2});
    EXPECT_FALSE(target.cell(2 + 7, 2));
    EXPECT_TRUE(target.cell(2, 2));
    EXPECT_TRUE(target.cell(11, 11));
    EXPECT_TRUE(target.cell(2 + 7, 2 + 7));
    EXPECT_THROW(rasterizer.copyTo(target, {5, 0}), std::out_of_range);

    rasterizer.reset();
    const BitGrid empty = rasterizer.toGrid();
    EXPECT_EQ(empty.count(), 0u);
    EXPECT_EQ(empty.size0(), 8u);
    EXPECT_THROW(ConservativeCPURasterizer<PointF>(0, 4), std::invalid_argument);
}

TEST(BitGrid, StampOverlapAndDilate)
{
    BitGrid grid(7, 7);
    grid.cell(3, 3) = true;
    BitGrid full(3, 3);
    for (uint64_t a = 0; a < 3; ++a)
        for (uint64_t b = 0; b < 3; ++b)
            full.cell(a, b) = true;
    BitGrid dilated = grid;
    dilated.dilate(full);
    Cells block;
    for (uint64_t i = 2; i <= 4; ++i)
        for (uint64_t j = 2; j <= 4; ++j)
            block.emplace(i, j);
    EXPECT_EQ(setCells(dilated), block);

    BitGrid clearPoint(1, 1);
    BitGrid unchanged = grid;
    unchanged.dilate(clearPoint);
    EXPECT_EQ(setCells(unchanged), (Cells{{3, 3}}));

    BitGrid stamp(2, 2);
    EXPECT_FALSE(grid.overlaps(stamp, {3, 3})) << "an empty source overlaps nothing";
    stamp.cell(1, 1) = true;
    EXPECT_TRUE(grid.overlaps(stamp, {2, 2}));
    EXPECT_FALSE(grid.overlaps(stamp, {3, 3}));
    grid.orAt(stamp, {5, 5});
    EXPECT_TRUE(grid.cell(6, 6));
    EXPECT_EQ(grid.count(), 2u);
    EXPECT_THROW(grid.orAt(stamp, {6, 0}), std::out_of_range);
    EXPECT_THROW(BitGrid(uint64_t(1) << 40, uint64_t(1) << 40), std::length_error);
}

TEST(BoxGrid, MapsPointsToCellsOfTheBox)
{
    const BoxGrid<PointF> grid(PointF(0, 0), PointF(2, 2), 4);
    EXPECT_EQ(grid.top(), 3.9999998f);
    EXPECT_EQ(grid.cellOf(PointF(2, 2)), BoxGrid<PointF>::Cell(3, 3));
    EXPECT_EQ(grid.cellOf(PointF(-1, 0.75f)), BoxGrid<PointF>::Cell(0, 1));
    EXPECT_EQ(grid.cellOf(PointF(0.5f, 0.5f)), BoxGrid<PointF>::Cell(0, 0));
    EXPECT_EQ(grid.cellOf(PointF(std::nanf(""), 9)), BoxGrid<PointF>::Cell(0, 3));
    EXPECT_EQ(grid.cellCorner(BoxGrid<PointF>::Cell(1, 1)), PointF(0.50000006f, 0.50000006f));
}
