#include "MeshFixtures.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/ChartGraph.h"
#include "uvsdk/mesh/SourceMeshGraph.h"
#include "uvsdk/mesh/SourceScene.h"

#include <gtest/gtest.h>

using meshtest::InputMesh;

namespace {

using Edge = std::pair<std::size_t, std::size_t>;

std::vector<std::size_t> indices(const mesh::SourceMesh& m, auto range)
{
    std::vector<std::size_t> out;
    for (const mesh::Point* p : range)
        out.push_back(m.coordinateIndex(p));
    return out;
}

} // namespace

TEST(SourceMeshGraph, SquareOfTwoTrianglesHasFiveEdges)
{
    // Coordinates in lexicographic order: 0 (0,0), 1 (0,1), 2 (1,0), 3 (1,1).
    InputMesh in({0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0}, {{0, 2, 3}, {0, 3, 1}});
    const mesh::SourceMesh m(in.input());
    const mesh::Point* c = m.coordinates().data();
    EXPECT_EQ(indices(m, m.adjacentCoordinates(c + 0)), (std::vector<std::size_t>{1, 2, 3}));
    EXPECT_EQ(indices(m, m.adjacentCoordinates(c + 1)), (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(indices(m, m.adjacentCoordinates(c + 3)), (std::vector<std::size_t>{0, 1, 2}));

    std::vector<Edge> edges;
    auto [begin, end] = m.edges();
    for (auto it = begin; !(it == end); ++it)
        edges.emplace_back(m.coordinateIndex((*it).first), m.coordinateIndex((*it).second));
    EXPECT_EQ(edges, (std::vector<Edge>{{0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}}));
    auto last = end;
    --last;
    EXPECT_EQ(Edge(m.coordinateIndex((*last).first), m.coordinateIndex((*last).second)), Edge(2, 3));

    // Backwards over N(3) from the end.
    auto range = m.adjacentCoordinates(c + 3);
    auto it = range.end();
    std::vector<std::size_t> backwards;
    for (--it; !(it == range.end()); --it)
        backwards.push_back(m.coordinateIndex(*it));
    EXPECT_EQ(backwards, (std::vector<std::size_t>{2, 1, 0}));
}

TEST(ChartGraph, EdgeFiltersAndLookups)
{
    // Triangles 0 and 1 glued along 0-1; triangle 2 on the same edge makes it
    // shared by three faces; 0-2 is a border.
    InputMesh in({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0}, {{0, 1, 2}, {1, 0, 3}});
    mesh::SourceScene scene;
    const mesh::SourceMeshInput input = in.input();
    scene.load(nullptr, 1, &input, 0, nullptr);
    mesh::ChartEnginesManager manager;
    manager.build(scene);
    const mesh::SourceMesh& m = scene.meshes()[0];
    const mesh::Mesh& chart = *manager.chartEngines()[0]->charts()[0];
    auto at = [&](float x, float y) {
        for (const mesh::Point& p : m.coordinates())
            if (p == mesh::Point(x, y, 0))
                return &p;
        return static_cast<const mesh::Point*>(nullptr);
    };
    const mesh::Point *o = at(0, 0), *x = at(1, 0), *y = at(0, 1);
    using K = mesh::EdgeFilterKind;
    EXPECT_TRUE(mesh::acceptsEdge(K::InteriorOfChart, m, &chart, o, x));
    EXPECT_TRUE(mesh::acceptsEdge(K::NotMultiple, m, &chart, o, y));
    EXPECT_FALSE(mesh::acceptsEdge(K::Manifold, m, &chart, o, y));
    EXPECT_EQ(mesh::edgeBetweenCoordinates(m, o, x).kind, 1u);
    EXPECT_EQ(mesh::edgeBetweenCoordinates(m, o, y).kind, 3u);
    EXPECT_THROW(mesh::edgeBetweenCoordinates(m, y, at(0, -1)), std::invalid_argument);

    // Only the interior edge passes InteriorOfChart around the origin.
    std::vector<std::size_t> interior;
    for (const mesh::Point* p : mesh::filtered(mesh::adjacentCoordinates(chart, o), {K::InteriorOfChart, &m, &chart, o}))
        interior.push_back(m.coordinateIndex(p));
    EXPECT_EQ(interior, std::vector<std::size_t>{m.coordinateIndex(x)});

    const mesh::Vertex* vo = &*m.verticesOfCoordinate(o).begin();
    const mesh::Vertex* vx = &*m.verticesOfCoordinate(x).begin();
    const mesh::SourceEdge::Pair pair = mesh::edgeBetweenVertices(m, vo, vx);
    EXPECT_EQ(pair.kind, 1u);
    EXPECT_EQ(pair.second, pair.first->opposite());
}
