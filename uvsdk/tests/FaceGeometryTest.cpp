#include "MeshFixtures.h"

#include "uvsdk/mesh/PolygonHelpers.h"
#include "uvsdk/mesh/SourceMesh.h"

#include <gtest/gtest.h>

using meshtest::InputMesh;

TEST(FaceGeometry, KindComesFromTheVertexCount)
{
    EXPECT_EQ(mesh::Face::kindOf(3), mesh::Face::Triangle);
    EXPECT_EQ(mesh::Face::kindOf(4), mesh::Face::Quad);
    EXPECT_EQ(mesh::Face::kindOf(5), mesh::Face::Polygon);
    EXPECT_EQ(mesh::Face::kindOf(1000), mesh::Face::Polygon);
    for (std::uint32_t n : {0u, 2u}) {
        try {
            mesh::Face::kindOf(n);
            ADD_FAILURE();
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), "Face does not have enough vertices (" + std::to_string(n) + ")");
        }
    }
}

TEST(FaceGeometry, SquareInBothWindings)
{
    for (bool reversed : {false, true}) {
        InputMesh in({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0},
                     {reversed ? std::vector<std::uint32_t>{0, 3, 2, 1} : std::vector<std::uint32_t>{0, 1, 2, 3}});
        const mesh::SourceMesh m(in.input());
        const mesh::Face& f = m.faces()[0];
        EXPECT_EQ(f.normal(), mesh::Point(0, 0, reversed ? -1 : 1));
        EXPECT_FLOAT_EQ(f.area(), 1.f);
        EXPECT_EQ(f.frame().firstAxis, mesh::Point(1, 0, 0));
        EXPECT_EQ(f.frame().secondAxis, mesh::Point(0, reversed ? -1 : 1, 0));
        EXPECT_TRUE(f.centroid().isApprox(mesh::Point(0.5f, 0.5f, 0)));
        EXPECT_EQ(f.frame().project(f.frame().origin), mesh::Point2(0, 0));
        EXPECT_TRUE(f.frame().project(f.frame().origin + f.frame().firstAxis).isApprox(mesh::Point2(1, 0)));
        const mesh::Point p(0.25f, 0.75f, 0);
        EXPECT_TRUE(f.frame().unproject(f.frame().project(p)).isApprox(p));
        EXPECT_EQ(f.nbVertices(), 4u);
        EXPECT_EQ(f.nbTriangles(), 2u);
    }
}

TEST(FaceGeometry, NonConvexHexagonIsTriangulatedInside)
{
    // An L shape: every triangle centre lies inside the polygon.
    InputMesh in({0, 0, 0, 2, 0, 0, 2, 1, 0, 1, 1, 0, 1, 2, 0, 0, 2, 0}, {{0, 1, 2, 3, 4, 5}});
    const mesh::SourceMesh m(in.input());
    ASSERT_EQ(m.nbTriangles(), 4u);
    float area = 0;
    for (const mesh::FaceTriangle& t : m.faces()[0].triangles()) {
        const mesh::Point& a = *t.corners[0]->vertex()->position();
        const mesh::Point& b = *t.corners[1]->vertex()->position();
        const mesh::Point& c = *t.corners[2]->vertex()->position();
        const float z = (b - a).cross(c - a).z();
        EXPECT_GT(z, 0.f);
        area += z / 2;
        const mesh::Point centre = (a + b + c) / 3;
        EXPECT_FALSE(centre.x() > 1 && centre.y() > 1);
    }
    EXPECT_FLOAT_EQ(area, 3.f);
}

TEST(FaceGeometry, FaceIteratorWalksBothWays)
{
    auto cube = meshtest::cube();
    const mesh::SourceMesh m(cube->input());
    const mesh::Face& f = m.faces()[0];
    EXPECT_EQ(mesh::distance(f.begin(), f.end()), 4);
    mesh::FaceHalfedgeIterator last = f.end();
    --last;
    mesh::FaceHalfedgeIterator back = f.begin();
    mesh::advance(back, -1);
    EXPECT_EQ(*last, f.halfedge()->prev());
    EXPECT_TRUE(last == back);
    EXPECT_TRUE(mesh::FaceHalfedgeIterator(nullptr, f.halfedge()) == f.begin());
}

TEST(PolygonHelpers, QuantisationScalesEachAxisByItsExponent)
{
    const std::vector<mesh::Point2> points{{0.25f, 3.f}, {-1.5f, 0.f}};
    const mesh::IntPolygon q = mesh::toIntegerPolygon(points);
    EXPECT_EQ(q[0], (mesh::IntPoint{1ll << 28, 3ll << 29}));
    EXPECT_EQ(q[1], (mesh::IntPoint{-(3ll << 29), 0}));
    EXPECT_TRUE(mesh::toIntegerPolygon({}).empty());
}

TEST(PolygonHelpers, NewellNormalOfSquareAndReversal)
{
    const mesh::Point p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const mesh::Point* square[4] = {&p[0], &p[1], &p[2], &p[3]};
    const mesh::Point* reversed[4] = {&p[0], &p[3], &p[2], &p[1]};
    EXPECT_EQ(mesh::newellNormal(square), mesh::Point(0, 0, 2));
    EXPECT_EQ(mesh::newellNormal(reversed), mesh::Point(0, 0, -2));
    EXPECT_EQ(mesh::newellNormal(mesh::PolygonRef(square, 2)), mesh::Point(0, 0, 0));
}
