#include "uvsdk/geometry/OutlineDecimation.h"
#include "uvsdk/geometry/PlanarPredicates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace utilities::comgeo;

namespace {

using PF = Point2<float>;
using PI = Point2<int64_t>;

struct IntersectionCase
{
    const char* name;
    PI p, q, r, s;
    SegmentIntersection expected;
};

} // namespace

TEST(PlanarPredicates, OrientationOfDegenerateAndTurningTriples)
{
    EXPECT_EQ(orientation(PI(0, 0), PI(1, 0), PI(0, 1)), 1);
    EXPECT_EQ(orientation(PI(0, 0), PI(1, 0), PI(2, 0)), 0);
    EXPECT_EQ(orientation(PI(0, 0), PI(0, 1), PI(1, 0)), -1);
    EXPECT_EQ(orientation(PI(5, 5), PI(5, 5), PI(5, 5)), 0) << "coincident points";
    EXPECT_EQ(orientation(PF(0, 0), PF(1, 1), PF(2, 2)), 0);
    EXPECT_EQ(orientation(PF(0, 0), PF(1, 0), PF(std::nanf(""), 1)), -1) << "NaN counts as clockwise";
    // Exact at the documented range: products of 2^30 magnitudes.
    const int64_t big = int64_t(1) << 30;
    EXPECT_EQ(orientation(PI(-big, -big), PI(big, big), PI(big - 1, big)), 1);
}

TEST(PlanarPredicates, SegmentIntersectionClassification)
{
    const IntersectionCase cases[] = {
        {"crossing", PI(0, 0), PI(2, 2), PI(0, 2), PI(2, 0), SegmentIntersection::Crossing},
        {"endpoint on interior", PI(0, 0), PI(2, 0), PI(1, 0), PI(1, 2), SegmentIntersection::Touching},
        {"diagonal overlap", PI(0, 0), PI(2, 2), PI(1, 1), PI(3, 3), SegmentIntersection::Overlapping},
        {"horizontal collinear", PI(0, 0), PI(2, 0), PI(1, 0), PI(3, 0), SegmentIntersection::Disjoint},
        {"reversed", PI(0, 0), PI(2, 2), PI(2, 2), PI(0, 0), SegmentIntersection::Identical},
        {"same", PI(1, 4), PI(2, 7), PI(1, 4), PI(2, 7), SegmentIntersection::Identical},
        {"shared endpoint", PI(0, 0), PI(1, 0), PI(1, 0), PI(5, 7), SegmentIntersection::Touching},
        {"apart", PI(0, 0), PI(1, 0), PI(0, 2), PI(1, 3), SegmentIntersection::Disjoint},
        {"zero length inside", PI(0, 0), PI(4, 4), PI(2, 2), PI(2, 2), SegmentIntersection::Overlapping},
        {"zero length apart", PI(0, 0), PI(4, 4), PI(9, 1), PI(9, 1), SegmentIntersection::Disjoint},
    };
    for (const IntersectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentsIntersection(c.p, c.q, c.r, c.s), c.expected);
        EXPECT_EQ(segmentsIntersection<float>(c.p.cast<float>(), c.q.cast<float>(), c.r.cast<float>(),
                                              c.s.cast<float>()),
                  c.expected);
    }
}

TEST(PlanarPredicates, ContainmentTests)
{
    EXPECT_FALSE(isStrictlyOnSegment(PI(0, 0), PI(0, 0), PI(0, 4))) << "endpoints are not on the segment";
    EXPECT_TRUE(isStrictlyOnSegment(PI(0, 2), PI(0, 0), PI(0, 4)));
    EXPECT_FALSE(isStrictlyOnSegment(PI(1, 2), PI(0, 0), PI(0, 4)));
    EXPECT_FALSE(isStrictlyOnSegment(PI(3, 3), PI(3, 3), PI(3, 3))) << "a zero-length segment holds nothing";

    const PF a(0, 0), b(4, 0), c(0, 4);
    EXPECT_TRUE(isInTriangle(PF(1, 1), a, b, c));
    EXPECT_TRUE(isInTriangle(PF(2, 0), a, b, c)) << "edges count as inside a counter-clockwise triangle";
    EXPECT_FALSE(isInTriangle(PF(3, 3), a, b, c));
    EXPECT_TRUE(isInTriangle(PF(0, 0), PF(0, 0), PF(0, 0), PF(0, 0))) << "degenerate: every test is zero";

    EXPECT_TRUE(isStrictlyInsideBox(PF(1, 1), PF(2, 0), PF(0, 2)));
    EXPECT_FALSE(isStrictlyInsideBox(PF(1, 0), PF(2, 0), PF(0, 2)));
}

TEST(PlanarPredicates, CornerTestAtConvexAndReflexCorners)
{
    // Convex corner at B of the counter-clockwise square (0,0) (2,0) (2,2).
    EXPECT_TRUE(isInCone(PI(1, 1), PI(0, 0), PI(2, 0), PI(2, 2)));
    EXPECT_FALSE(isInCone(PI(3, 1), PI(0, 0), PI(2, 0), PI(2, 2)));
    // Reflex corner: left of only one of the two edges is enough.
    const PI a(0, 0), b(2, 0), c(2, -2);
    EXPECT_TRUE(isInCone(PI(1, 1), a, b, c)) << "left of A->B only";
    EXPECT_TRUE(isInCone(PI(3, -1), a, b, c)) << "left of B->C only";
    EXPECT_FALSE(isInCone(PI(1, -1), a, b, c));
}

TEST(PlanarPredicates, Orderings)
{
    std::vector<PF> directions = {PF(0, -1), PF(-1, 0), PF(0, 1), PF(1, 0)};
    std::sort(directions.begin(), directions.end(), lessPolarAngle);
    EXPECT_EQ(directions, (std::vector<PF>{PF(1, 0), PF(0, 1), PF(-1, 0), PF(0, -1)}));
    EXPECT_TRUE(lessPolarAngle(PF(1, 1), PF(-1, 1)));
    EXPECT_TRUE(lessPolarAngle(PF(-1, -1), PF(1, -1)));
    EXPECT_FALSE(lessPolarAngle(PF(0, 0), PF(0, 0)));

    EXPECT_TRUE(lessXY(PF(0, 5), PF(1, 0)));
    EXPECT_TRUE(lessXY(PF(1, 0), PF(1, 2)));
    EXPECT_FALSE(lessXY(PF(1, 2), PF(1, 2)));
}

TEST(OutlineDecimation, CutsShortBumpsWithinTolerance)
{
    const std::vector<PF> bump = {PF(0, 0),   PF(10, 0),  PF(10.5f, 0.1f), PF(11, 0),
                                  PF(20, 0),  PF(20, 10), PF(0, 10)};
    EXPECT_EQ(decimatePolygon(bump, 0.5f), (std::vector<PF>{PF(0, 0), PF(10, 0), PF(20, 0), PF(20, 10), PF(0, 10)}));
    EXPECT_EQ(decimatePolygon(bump, 0.1f), bump);
    EXPECT_EQ(decimatePolygon(bump, 0.0f), bump);
    EXPECT_EQ(decimatePolygon(bump, -1.0f), bump);

    const std::vector<PF> square = {PF(0, 0), PF(1, 0), PF(1, 1), PF(0, 1)};
    EXPECT_EQ(decimatePolygon(square, 100.0f), square) << "right-angle corners never merge";
    const std::vector<PF> triangle = {PF(0, 0), PF(1, 0), PF(0, 1)};
    EXPECT_EQ(decimatePolygon(triangle, 100.0f), triangle);
    EXPECT_EQ(decimatePolygon({PF(3, 3)}, 1.0f), std::vector<PF>{PF(3, 3)});
    EXPECT_TRUE(decimatePolygon({}, 1.0f).empty());
}

TEST(OutlineDecimation, LineIntersectionOfParallelAndCrossingLines)
{
    EXPECT_EQ(lineIntersection(PF(0, 0), PF(1, 0), PF(5, 0), PF(9, 0)), PF(1, 0)) << "same direction gives P1";
    const PF x = lineIntersection(PF(0, 0), PF(2, 2), PF(0, 2), PF(2, 0));
    EXPECT_FLOAT_EQ(x.x(), 1.0f);
    EXPECT_FLOAT_EQ(x.y(), 1.0f);
}
