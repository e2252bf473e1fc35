#include "MeshFixtures.h"

#include "uvsdk/mesh/Circulators.h"
#include "uvsdk/mesh/SourceMesh.h"

#include <boost/numeric/conversion/cast.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>

using meshtest::InputMesh;

namespace {

std::string text(const mesh::SourceMesh& m)
{
    std::ostringstream s;
    s << m;
    return s.str();
}

// Every structural invariant of a built source mesh.
void expectWellFormed(const mesh::SourceMesh& m)
{
    for (const mesh::Halfedge& h : m.halfedges()) {
        ASSERT_EQ(h.next()->prev(), &h);
        ASSERT_EQ(h.prev()->next(), &h);
        ASSERT_TRUE(h.vertex()->isValid());
        if (h.opposite()) {
            ASSERT_EQ(h.opposite()->opposite(), &h);
            ASSERT_EQ(h.opposite()->vertex()->position(), h.sourceVertex()->position());
            ASSERT_NE(h.opposite()->face(), h.face());
        }
    }
    for (const mesh::Vertex& v : m.vertices()) {
        if (!v.isValid())
            continue;
        // The stored halfedge starts the fan: an open fan starts at its border.
        std::set<const mesh::Halfedge*> fan;
        const mesh::Halfedge* h0 = v.halfedge();
        const mesh::Halfedge* h = h0;
        bool closed = false;
        do {
            ASSERT_EQ(h->sourceVertex(), &v);
            fan.insert(h);
            h = h->prev()->opposite();
            closed = h == h0;
        } while (h && !closed);
        if (!closed) {
            ASSERT_EQ(h0->opposite(), nullptr);
        }
    }
}

} // namespace

TEST(SourceMesh, CubeTextGivesItsArraySizes)
{
    auto cube = meshtest::cube();
    const mesh::SourceMesh m(cube->input("cube"));
    EXPECT_EQ(text(m), "{ name: cube; nbCoordinates: 8; nbVertices: 8; nbMaxTopologicalVertices: 24; nbHalfedges: 24; "
                       "nbFaces: 6; nbTriangles: 12; nbMaterials: 1; nbDiscardedFaces: 0; nbModifiedFaces: 0 }");
    EXPECT_FLOAT_EQ(m.area(), 6.f);
    for (const mesh::Halfedge& h : m.halfedges())
        EXPECT_NE(h.opposite(), nullptr);
    expectWellFormed(m);
    const auto [lo, hi] = m.boundingBox();
    EXPECT_EQ(lo, mesh::Point(0, 0, 0));
    EXPECT_EQ(hi, mesh::Point(1, 1, 1));
}

TEST(SourceMesh, NullNameGivesEmptyName)
{
    auto cube = meshtest::cube();
    const mesh::SourceMesh m(cube->input());
    EXPECT_EQ(text(m).rfind("{ name: ; nbCoordinates: ", 0), 0u);
}

TEST(SourceMesh, DegeneratePolygonsAreDiscardedAndCounted)
{
    // 0: two corners; 1: triangle with coincident corners; 2: collinear
    // triangle; 3: triangle kept; 4: planar quad kept.
    InputMesh in({0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0, 1, 1, 0},
                 {{0, 1}, {0, 1, 1}, {0, 1, 2}, {0, 1, 3}, {1, 2, 4, 3}});
    const mesh::SourceMesh m(in.input());
    EXPECT_EQ(m.nbFaces(), 2u);
    EXPECT_EQ(m.discardedFaces(), (std::vector<std::uint32_t>{0, 0, 0}));
    EXPECT_EQ(m.sourceFaceIndex(&m.faces()[0]), 3u);
    EXPECT_EQ(m.sourceFaceIndex(&m.faces()[1]), 4u);
    EXPECT_EQ(m.nbTriangles(), 3u);
    expectWellFormed(m);
}

TEST(SourceMesh, SourceFaceIndexCountsDiscardedFacesBefore)
{
    InputMesh in({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {{0, 1, 2}, {0, 1}, {0, 0, 0}, {1, 3, 2}});
    const mesh::SourceMesh m(in.input());
    EXPECT_EQ(m.discardedFaces(), (std::vector<std::uint32_t>{1, 1}));
    EXPECT_EQ(m.sourceFaceIndex(&m.faces()[0]), 0u);
    EXPECT_EQ(m.sourceFaceIndex(&m.faces()[1]), 3u);
}

TEST(SourceMesh, RepeatedCornerBecomesModifiedTriangle)
{
    InputMesh in({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 1, 2}});
    const mesh::SourceMesh m(in.input());
    ASSERT_EQ(m.nbFaces(), 1u);
    EXPECT_EQ(m.faces()[0].nbVertices(), 3u);
    const auto* modified = m.modifiedFace(&m.faces()[0]);
    ASSERT_NE(modified, nullptr);
    ASSERT_EQ(modified->cornerMap.size(), 4u);
    EXPECT_EQ(modified->cornerMap[1], modified->cornerMap[2]);
    expectWellFormed(m);
}

TEST(SourceMesh, SpikeIsCutOffPolygon)
{
    InputMesh in({0, 0, 0, 2, 0, 0, 3, 0, 0, 2, 2, 0, 0, 2, 0}, {{0, 1, 2, 1, 3, 4}});
    const mesh::SourceMesh m(in.input());
    ASSERT_EQ(m.nbFaces(), 1u);
    EXPECT_EQ(m.faces()[0].nbVertices(), 4u);
    const auto* modified = m.modifiedFace(&m.faces()[0]);
    ASSERT_NE(modified, nullptr);
    EXPECT_EQ(modified->cornerMap[2], 0xFFFFFFFFu);
    EXPECT_EQ(modified->cornerMap[1], modified->cornerMap[3]);
    EXPECT_FLOAT_EQ(m.area(), 4.f);
}

TEST(SourceMesh, BowTieQuadIsDiscarded)
{
    // Corners crossing at (0.5, 0.5), which no corner lies on.
    InputMesh in({0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2, 3}, {0, 2, 1}});
    const mesh::SourceMesh m(in.input());
    EXPECT_EQ(m.nbFaces(), 1u);
    EXPECT_EQ(m.discardedFaces(), (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(m.sourceFaceIndex(&m.faces()[0]), 1u);
}

TEST(SourceMesh, ConvexQuadKeepsInputCornersInAnyRotation)
{
    for (std::uint32_t r = 0; r < 4; ++r) {
        std::vector<std::uint32_t> quad{0, 1, 2, 3};
        std::rotate(quad.begin(), quad.begin() + r, quad.end());
        InputMesh in({0, 0, 0, 2, 0, 0, 2, 1, 0, 0, 1, 0}, {quad});
        const mesh::SourceMesh m(in.input());
        ASSERT_EQ(m.nbFaces(), 1u);
        EXPECT_EQ(m.nbModifiedFaces(), 0u);
        const mesh::Face& f = m.faces()[0];
        EXPECT_EQ(*f.halfedge()->vertex()->position(), mesh::Point(in.positions[3 * quad[0]], in.positions[3 * quad[0] + 1], 0));
        EXPECT_EQ(f.triangles().size(), 2u);
        for (const mesh::FaceTriangle& t : f.triangles()) {
            const mesh::Point2 a = f.frame().project(*t.corners[0]->vertex()->position());
            const mesh::Point2 b = f.frame().project(*t.corners[1]->vertex()->position());
            const mesh::Point2 c = f.frame().project(*t.corners[2]->vertex()->position());
            EXPECT_GT((b - a).x() * (c - a).y() - (b - a).y() * (c - a).x(), 0.f);
        }
    }
}

TEST(SourceMesh, NonManifoldEdgeGetsNoOppositesEvenLater)
{
    // Three triangles on edge 0-1, then a fourth in the pairing direction.
    InputMesh in({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1},
                 {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {1, 0, 5}});
    const mesh::SourceMesh m(in.input());
    ASSERT_EQ(m.nbFaces(), 4u);
    for (const mesh::Halfedge& h : m.halfedges()) {
        const bool onEdge = (h.vertex()->position()->norm() == 0.f && h.sourceVertex()->position()->x() == 1.f) ||
                            (h.vertex()->position()->x() == 1.f && h.sourceVertex()->position()->norm() == 0.f);
        if (onEdge) {
            EXPECT_EQ(h.opposite(), nullptr);
        }
    }
    const auto edge = m.edgeBetween(&m.coordinates()[m.coordinateIndex(m.faces()[0].halfedge()->vertex()->position())],
                                    &m.coordinates()[m.coordinateIndex(m.faces()[0].halfedge()->next()->vertex()->position())]);
    ASSERT_FALSE(edge->pairs.empty());
    EXPECT_EQ(edge->pairs[0].kind, 2u);
    expectWellFormed(m);
}

TEST(SourceMesh, InconsistentOrientationLeavesEdgeUnpaired)
{
    InputMesh in({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0}, {{0, 1, 2}, {0, 1, 3}});
    const mesh::SourceMesh m(in.input());
    for (const mesh::Halfedge& h : m.halfedges())
        EXPECT_EQ(h.opposite(), nullptr);
    // The shared corners fall into two fans each.
    EXPECT_EQ(m.nbVertices(), 6u);
}

TEST(SourceMesh, BowTieOfTrianglesSplitsTheSharedCoordinate)
{
    InputMesh in({0, 0, 0, 1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0}, {{0, 1, 2}, {0, 3, 4}});
    const mesh::SourceMesh m(in.input());
    EXPECT_EQ(m.nbCoordinates(), 5u);
    EXPECT_EQ(m.nbVertices(), 6u);
    const mesh::Point* shared = m.faces()[0].halfedge()->vertex()->position();
    std::size_t fans = 0;
    for (const mesh::Vertex& v : m.verticesOfCoordinate(shared)) {
        (void)v;
        ++fans;
    }
    EXPECT_EQ(fans, 2u);
    // The first face keeps the group head.
    EXPECT_EQ(m.faces()[0].halfedge()->vertex(), &m.vertices()[m.coordinateVertexOffsets()[m.coordinateIndex(shared)]]);
    expectWellFormed(m);
}

TEST(SourceMesh, WeldsEqualPositionsAcrossSubMeshesAndSignedZero)
{
    InputMesh a({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
    InputMesh b({-0.f, 0, 0, 0, -1, 0, 1, 0, 0, 1, 0, 0}, {{0, 1, 3}});
    a.materialId = 5;
    b.materialId = 6;
    const plessa_mesh_descriptor subs[2] = {a.descriptor(), b.descriptor()};
    const mesh::SourceMesh m(mesh::SourceMeshInput{2, subs, "two"});
    EXPECT_EQ(m.nbCoordinates(), 4u);
    EXPECT_EQ(m.nbMaterials(), 2u);
    EXPECT_EQ(m.materialFaceOffsets(), (std::vector<std::uint32_t>{0, 1, 2}));
    EXPECT_EQ(m.materialId(&m.faces()[0]), 5u);
    EXPECT_EQ(m.materialId(&m.faces()[1]), 6u);
    // The shared edge 0-1 runs in opposite directions: paired.
    std::size_t paired = 0;
    for (const mesh::Halfedge& h : m.halfedges())
        paired += h.opposite() != nullptr;
    EXPECT_EQ(paired, 2u);
}

TEST(SourceMesh, MaterialOfEmptySubMeshIsPassedOver)
{
    InputMesh a({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
    InputMesh b({0, 0, 0}, {{0, 0}});
    InputMesh c({5, 0, 0, 6, 0, 0, 5, 1, 0}, {{0, 1, 2}});
    a.materialId = 7;
    b.materialId = 9;
    c.materialId = 4;
    const plessa_mesh_descriptor subs[3] = {a.descriptor(), b.descriptor(), c.descriptor()};
    const mesh::SourceMesh m(mesh::SourceMeshInput{3, subs, nullptr});
    EXPECT_EQ(m.materialFaceOffsets(), (std::vector<std::uint32_t>{0, 1, 1, 2}));
    EXPECT_EQ(m.materialId(&m.faces()[1]), 4u);
}

TEST(SourceMesh, ImportedUVsAreReadWithAStrideOfThree)
{
    InputMesh in({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
    in.uvs = {0.1f, 0.2f, 99.f, 0.3f, 0.4f, 99.f, 0.5f, 0.6f, 99.f};
    const mesh::SourceMesh m(in.input());
    const mesh::Halfedge& h = m.halfedges()[1];
    EXPECT_EQ(h.uv(), mesh::UV(0.3f, 0.4f));
    EXPECT_TRUE(std::isnan(h.normal().x()));
}

TEST(SourceMesh, RefusesUnsafeInput)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::vector<float> positions;
        std::vector<std::vector<std::uint32_t>> faces;
        mesh::InvalidInput::Reason reason;
    };
    const Case cases[] = {
        {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 3}}, mesh::InvalidInput::Reason::IndexOutOfRange},
        {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 0xFFFFFFFFu}}, mesh::InvalidInput::Reason::IndexOutOfRange},
        {{0, 0, 0, 1, NAN, 0, 0, 1, 0}, {{0, 1, 2}}, mesh::InvalidInput::Reason::NonFinitePosition},
        {{0, 0, 0, 1, 0, inf, 0, 1, 0}, {{0, 1, 2}}, mesh::InvalidInput::Reason::NonFinitePosition},
    };
    for (const Case& c : cases) {
        InputMesh in(c.positions, c.faces);
        try {
            mesh::SourceMesh m(in.input());
            ADD_FAILURE() << "accepted";
        } catch (const mesh::InvalidInput& e) {
            EXPECT_EQ(e.reason(), c.reason);
        }
    }
    InputMesh in({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
    plessa_mesh_descriptor d = in.descriptor();
    d.positions = nullptr;
    EXPECT_THROW(mesh::SourceMesh(mesh::SourceMeshInput{1, &d, nullptr}), mesh::InvalidInput);
    d = in.descriptor();
    d.faces = nullptr;
    EXPECT_THROW(mesh::SourceMesh(mesh::SourceMeshInput{1, &d, nullptr}), mesh::InvalidInput);
}

TEST(SourceMesh, MoveKeepsRecordsAndEmptiesTheSource)
{
    auto cube = meshtest::cube();
    mesh::SourceMesh a(cube->input("cube"));
    const mesh::Face* face = &a.faces()[2];
    mesh::SourceMesh b(std::move(a));
    EXPECT_EQ(&b.faces()[2], face);
    EXPECT_EQ(b.nbFaces(), 6u);
    EXPECT_EQ(a.nbFaces(), 0u);
    EXPECT_EQ(a.name(), "");
    EXPECT_FLOAT_EQ(a.area(), 6.f);
    b = std::move(b);
    EXPECT_EQ(b.nbFaces(), 6u);
    expectWellFormed(b);
}

TEST(SourceMesh, NoCornersGivesEmptyRecord)
{
    InputMesh in({0, 0, 0}, {});
    const mesh::SourceMesh m(in.input());
    EXPECT_EQ(m.nbCoordinates(), 0u);
    EXPECT_EQ(m.nbTriangles(), 0u);
    EXPECT_EQ(m.coordinateVertexOffsets(), (std::vector<std::uint32_t>{0}));
}

TEST(SourceMesh, CutAndSewRestorePairingAndFreeRecords)
{
    auto grid = meshtest::quadGrid(3);
    mesh::SourceMesh m(grid->input());
    // An interior edge with both ends interior opens without new records.
    mesh::Halfedge* interior = nullptr;
    for (mesh::Halfedge& h : m.halfedges())
        if (h.opposite() && !h.vertex()->isOnBoundary() && !h.sourceVertex()->isOnBoundary())
            interior = &h;
    ASSERT_NE(interior, nullptr);
    mesh::Halfedge* o = interior->opposite();
    const auto [r, s] = m.cutEdge(*interior);
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(interior->opposite(), nullptr);
    const auto [fr, fs] = m.sewHalfedges(*interior, *o);
    EXPECT_EQ(fr, nullptr);
    EXPECT_EQ(fs, nullptr);
    EXPECT_EQ(interior->opposite(), o);
    expectWellFormed(m);

    // An edge from the border: its border end gets a spare record, freed again by the sew.
    const std::uint32_t before = m.nbVertices();
    mesh::Halfedge* edge = nullptr;
    for (mesh::Halfedge& h : m.halfedges())
        if (h.opposite() && h.vertex()->isOnBoundary() && !h.sourceVertex()->isOnBoundary())
            edge = &h;
    ASSERT_NE(edge, nullptr);
    mesh::Halfedge* edgeOpposite = edge->opposite();
    const auto [created, none] = m.cutEdge(*edge);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(m.nbVertices(), before + 1);
    expectWellFormed(m);
    const auto [freed, noneFreed] = m.sewHalfedges(*edge, *edgeOpposite);
    EXPECT_EQ(freed, created);
    EXPECT_EQ(noneFreed, nullptr);
    EXPECT_FALSE(created->isValid());
    EXPECT_EQ(m.nbVertices(), before);
    expectWellFormed(m);
}

TEST(SourceMesh, ValenceAndBoundaryOfVertices)
{
    auto grid = meshtest::quadGrid(2);
    const mesh::SourceMesh m(grid->input());
    // Coordinates sorted lexicographically: (1,1,0) is the centre.
    const mesh::Point* centre = nullptr;
    for (const mesh::Point& p : m.coordinates())
        if (p == mesh::Point(1, 1, 0))
            centre = &p;
    const mesh::Vertex& c = *m.verticesOfCoordinate(centre).begin();
    EXPECT_EQ(c.valence(), 4u);
    EXPECT_FALSE(c.isOnBoundary());
    const mesh::Vertex& corner = *m.verticesOfCoordinate(&m.coordinates()[0]).begin();
    EXPECT_EQ(corner.valence(), 2u);
    EXPECT_TRUE(corner.isOnBoundary());
}

TEST(SourceMesh, EdgeWeightsFollowFoldAndVisibility)
{
    auto weightsOf = [](InputMesh& in, float visibility) {
        const mesh::SourceMesh m(in.input());
        const std::vector<float> values(m.nbVertices(), visibility);
        std::vector<float> weights(m.nbHalfedges(), -1.f);
        m.computeEdgeWeights(values, weights.data());
        return std::make_pair(std::vector<bool>([&] {
                                  std::vector<bool> interior;
                                  for (const mesh::Halfedge& h : m.halfedges())
                                      interior.push_back(h.opposite() != nullptr);
                                  return interior;
                              }()),
                              weights);
    };
    auto flat = meshtest::quadGrid(2, true);
    for (float w : weightsOf(*flat, 0.5f).second)
        EXPECT_FLOAT_EQ(w, 1.f);
    for (float w : weightsOf(*flat, 0.f).second)
        EXPECT_FLOAT_EQ(w, 0.1f);
    // Two triangles folded at a right angle along their shared edge.
    InputMesh fold({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {{0, 1, 2}, {1, 0, 3}});
    const auto [interior, weights] = weightsOf(fold, 1.f);
    for (std::size_t i = 0; i < weights.size(); ++i)
        EXPECT_NEAR(weights[i], interior[i] ? 0.5f : 1.f, 1e-6f);
}
