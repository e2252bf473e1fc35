#include "ModelFixture.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/ChartTopology.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

using meshtest::InputMesh;

namespace {

struct Changes {
    std::vector<mesh::Mesh*> removed, modified, added;
};

// The shared model, listening to the manager from before the engines are built.
struct Model : meshtest::Model {
    std::vector<Changes> batches;
    std::vector<std::string> events;

    explicit Model(const std::vector<InputMesh*>& inputs)
    {
        manager.addChartsChangedListener([this](const auto& r, const auto& m, const auto& a) { batches.push_back({r, m, a}); });
        manager.addChartCreatedListener([this](mesh::Mesh* c) { events.push_back("created " + name(c)); });
        manager.addChartModifiedListener([this](mesh::Mesh* c) { events.push_back("modified " + name(c)); });
        manager.addChartRemovedListener([this](mesh::Mesh* c) { events.push_back("removed " + name(c)); });
        load(inputs);
    }
    std::string name(mesh::Mesh* c) const
    {
        const auto& charts = c->chartEngine()->charts();
        return std::to_string(std::find(charts.begin(), charts.end(), c) - charts.begin());
    }
};

std::multiset<std::size_t> loopLengths(const mesh::Mesh& chart)
{
    std::multiset<std::size_t> lengths;
    for (const mesh::BoundaryLoop& loop : chart.boundaries())
        lengths.insert(loop.size());
    return lengths;
}

mesh::Halfedge* findHalfedge(mesh::SourceMesh& m, const mesh::Point& from, const mesh::Point& to)
{
    for (mesh::Halfedge& h : m.halfedges())
        if (*h.sourceVertex()->position() == from && *h.vertex()->position() == to)
            return &h;
    return nullptr;
}

} // namespace

TEST(ChartEngine, CubeGivesOneClosedChartMappedBackToItsInput)
{
    auto cube = meshtest::cube();
    Model model({cube.get()});
    ASSERT_EQ(model.manager.nbChartEngines(), 1u);
    mesh::ChartEngine& engine = model.engine();
    ASSERT_EQ(engine.nbCharts(), 1u);
    const mesh::Mesh& chart = *engine.charts()[0];
    EXPECT_EQ(chart.nbFaces(), 6u);
    EXPECT_EQ(chart.nbVertices(), 8u);
    EXPECT_EQ(chart.nbTriangles(), 12u);
    EXPECT_DOUBLE_EQ(chart.area(), 6.0);
    EXPECT_EQ(chart.nbBoundaries(), 0u);
    EXPECT_FALSE(chart.hasBoundary());
    EXPECT_TRUE(engine.isValid());

    // Every face leads back to its input face, and corner k to input corner k.
    const mesh::SourceMesh& source = engine.sourceMesh();
    for (const mesh::Face* face : chart.faces()) {
        const std::uint32_t input = source.sourceFaceIndex(face);
        ASSERT_EQ(source.modifiedFace(face), nullptr);
        const auto& polygon = cube->polygons[input];
        ASSERT_EQ(face->nbVertices(), polygon.size());
        std::size_t k = 0;
        for (mesh::FaceHalfedgeIterator it = face->begin(); !(it == face->end()); ++it, ++k) {
            const float* p = &cube->positions[3 * polygon[k]];
            EXPECT_EQ(*it.vertex()->position(), mesh::Point(p[0], p[1], p[2]));
        }
    }
    const mesh::ChartTopology t = mesh::computeChartTopology(chart);
    std::ostringstream text;
    text << t;
    EXPECT_EQ(text.str(), "ChartTopology{ euler=2; euler_details={ V=8; E=12; F=6 }; B=0; G=0 }");

    ASSERT_EQ(model.batches.size(), 1u);
    EXPECT_EQ(model.batches[0].added, std::vector<mesh::Mesh*>{engine.charts()[0]});
    EXPECT_TRUE(model.batches[0].removed.empty() && model.batches[0].modified.empty());
}

TEST(ChartEngine, DisconnectedFacesGiveOneChartEachInFaceOrder)
{
    InputMesh in({0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0, 0, 6, 0, 0, 5, 1, 0}, {{0, 1, 2}, {3, 4, 5}});
    Model model({&in});
    mesh::ChartEngine& engine = model.engine();
    ASSERT_EQ(engine.nbCharts(), 2u);
    EXPECT_EQ(engine.charts()[0]->faces()[0], &engine.sourceMesh().faces()[0]);
    EXPECT_EQ(engine.charts()[1]->faces()[0], &engine.sourceMesh().faces()[1]);
    for (const mesh::Mesh* chart : engine.charts()) {
        ASSERT_EQ(chart->nbBoundaries(), 1u);
        EXPECT_EQ(chart->boundaries().front().size(), 3u);
        EXPECT_EQ(mesh::computeChartTopology(*chart).genus, 0);
    }
    EXPECT_EQ(model.batches.at(0).added.size(), 2u);
}

TEST(ChartEngine, QuadGridHasOneBorderFollowingTheFaceLoops)
{
    auto grid = meshtest::quadGrid(3);
    Model model({grid.get()});
    const mesh::Mesh& chart = *model.engine().charts()[0];
    EXPECT_EQ(chart.nbFaces(), 9u);
    EXPECT_EQ(chart.nbVertices(), 16u);
    ASSERT_EQ(chart.nbBoundaries(), 1u);
    const mesh::BoundaryLoop& loop = chart.boundaries().front();
    EXPECT_EQ(loop.size(), 12u);
    for (auto it = loop.begin(); it != loop.end(); ++it) {
        const mesh::Halfedge* next = std::next(it) == loop.end() ? loop.front() : *std::next(it);
        EXPECT_EQ((*it)->vertex(), next->sourceVertex());
    }
    EXPECT_TRUE(model.engine().isValid());
}

TEST(ChartEngine, NonManifoldEdgeSplitsCharts)
{
    InputMesh in({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1}, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
    Model model({&in});
    EXPECT_EQ(model.engine().nbCharts(), 3u);
    EXPECT_TRUE(model.engine().isValid());
}

TEST(ChartEngine, CutThatSeparatesAChartCreatesOneAndSewMergesBack)
{
    // Two quads side by side: the shared edge runs border to border.
    auto grid = meshtest::quadGrid(1);
    grid->positions.insert(grid->positions.end(), {2, 0, 0, 2, 1, 0});
    grid->polygons.push_back({1, 4, 5, 3});
    Model model({grid.get()});
    mesh::ChartEngine& engine = model.engine();
    ASSERT_EQ(engine.nbCharts(), 1u);
    mesh::Mesh* original = engine.charts()[0];
    mesh::Halfedge* h = findHalfedge(model.source(), {1, 0, 0}, {1, 1, 0});
    ASSERT_NE(h, nullptr);
    mesh::Halfedge* o = h->opposite();

    model.manager.beginBatch();
    model.scene.cutEdge(0, *h);
    ASSERT_EQ(engine.nbCharts(), 2u);
    EXPECT_TRUE(engine.isValid());
    EXPECT_EQ(engine.charts()[0]->nbFaces() + engine.charts()[1]->nbFaces(), 2u);
    model.manager.endBatch();
    ASSERT_EQ(model.batches.size(), 2u);
    EXPECT_EQ(model.batches[1].modified, std::vector<mesh::Mesh*>{original});
    EXPECT_EQ(model.batches[1].added, std::vector<mesh::Mesh*>{engine.charts()[1]});

    model.scene.sewEdges(0, *h, *o);
    EXPECT_EQ(engine.nbCharts(), 1u);
    EXPECT_TRUE(engine.isValid());
    EXPECT_EQ(engine.charts()[0]->nbVertices(), 6u);
    EXPECT_EQ(loopLengths(*engine.charts()[0]), std::multiset<std::size_t>{6});
    const std::vector<std::string> expected{"removed 1", "modified 0"};
    EXPECT_EQ(model.events, expected);
}

TEST(ChartEngine, CutOfAClosedSurfaceLeavesASlitThatIsNoBoundary)
{
    auto cube = meshtest::cube();
    Model model({cube.get()});
    mesh::Halfedge* h = findHalfedge(model.source(), {0, 0, 0}, {1, 0, 0});
    ASSERT_NE(h, nullptr);
    model.scene.cutEdge(0, *h);
    const mesh::Mesh& chart = *model.engine().charts()[0];
    EXPECT_EQ(loopLengths(chart), std::multiset<std::size_t>{2});
    EXPECT_FALSE(chart.hasBoundary());
    EXPECT_EQ(chart.nbVertices(), 8u);
    EXPECT_FALSE(h->vertex()->isOnBoundary()); // a slit tip is inside the surface
    EXPECT_TRUE(model.engine().isValid());
    EXPECT_THROW(model.scene.cutEdge(0, *h), std::invalid_argument);
}

TEST(ChartEngine, RandomCutsAndSewsKeepChartsValidAndSewingBackRestores)
{
    for (int shape = 0; shape < 2; ++shape) {
        auto in = shape == 0 ? meshtest::torus(8, 6) : meshtest::quadGrid(6, true);
        Model model({in.get()});
        mesh::ChartEngine& engine = model.engine();
        mesh::SourceMesh& source = model.source();
        const std::uint32_t charts = engine.nbCharts();
        const std::uint32_t vertices = source.nbVertices();
        const std::multiset<std::size_t> loops = loopLengths(*engine.charts()[0]);

        std::mt19937 random(20261217 + shape);
        std::vector<std::pair<mesh::Halfedge*, mesh::Halfedge*>> cut;
        std::uint32_t mostCharts = 0;
        model.manager.beginBatch();
        for (int step = 0; step < 400; ++step) {
            const bool sew = !cut.empty() && random() % 3 == 0;
            if (sew) {
                const std::size_t i = random() % cut.size();
                model.scene.sewEdges(0, *cut[i].first, *cut[i].second);
                cut.erase(cut.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                mesh::Halfedge& h = source.halfedges()[random() % source.halfedges().size()];
                if (!h.opposite())
                    continue;
                cut.emplace_back(&h, h.opposite());
                model.scene.cutEdge(0, h);
            }
            ASSERT_TRUE(engine.isValid()) << "shape " << shape << " step " << step;
            std::size_t faces = 0;
            for (const mesh::Mesh* chart : engine.charts())
                faces += chart->nbFaces();
            ASSERT_EQ(faces, source.nbFaces());
            mostCharts = std::max(mostCharts, engine.nbCharts());
        }
        EXPECT_GT(mostCharts, 3u); // the sequence did split and merge charts
        while (!cut.empty()) {
            model.scene.sewEdges(0, *cut.back().first, *cut.back().second);
            cut.pop_back();
            ASSERT_TRUE(engine.isValid());
        }
        model.manager.endBatch();
        EXPECT_EQ(engine.nbCharts(), charts);
        EXPECT_EQ(source.nbVertices(), vertices);
        EXPECT_EQ(engine.charts()[0]->nbVertices(), vertices);
        EXPECT_EQ(loopLengths(*engine.charts()[0]), loops);
        if (shape == 0) {
            for (const mesh::Halfedge& h : source.halfedges())
                EXPECT_NE(h.opposite(), nullptr);
        }
    }
}

TEST(ChartEngine, TorusTopologyHasGenusOne)
{
    auto torus = meshtest::torus(8, 6);
    Model model({torus.get()});
    const mesh::ChartTopology t = mesh::computeChartTopology(*model.engine().charts()[0]);
    EXPECT_EQ(t.euler, 0);
    EXPECT_EQ(t.genus, 1);
    EXPECT_EQ(mesh::genusFromEuler(1, 0), 1);
    EXPECT_EQ(mesh::genusFromEuler(3, 0), 0);
    EXPECT_EQ(mesh::genusFromEuler(2, 2), -1);
}

TEST(ChartEnginesManager, BatchFoldsAnnouncementsIntoOneNetChange)
{
    using K = mesh::ChartEnginesManager::ChangeKind;
    mesh::ChartEnginesManager manager;
    std::vector<Changes> batches;
    manager.addChartsChangedListener([&](const auto& r, const auto& m, const auto& a) { batches.push_back({r, m, a}); });
    auto* a = reinterpret_cast<mesh::Mesh*>(0x1000);
    auto* b = reinterpret_cast<mesh::Mesh*>(0x2000);
    auto* c = reinterpret_cast<mesh::Mesh*>(0x3000);
    auto* d = reinterpret_cast<mesh::Mesh*>(0x4000);
    manager.beginBatch();
    manager.recordChange(a, K::Created);
    manager.recordChange(a, K::Modified); // stays a creation
    manager.recordChange(b, K::Created);
    manager.recordChange(b, K::Removed); // leaves no trace
    manager.recordChange(c, K::Modified);
    manager.recordChange(c, K::Modified);
    manager.recordChange(d, K::Modified);
    manager.recordChange(d, K::Removed);
    manager.recordChange(d, K::Created); // a new chart at a freed address
    manager.endBatch();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].added.size(), 2u);
    EXPECT_EQ(std::set<mesh::Mesh*>(batches[0].added.begin(), batches[0].added.end()), (std::set<mesh::Mesh*>{a, d}));
    EXPECT_EQ(batches[0].modified, std::vector<mesh::Mesh*>{c});
    EXPECT_EQ(batches[0].removed, std::vector<mesh::Mesh*>{d});
    manager.endBatch();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_TRUE(batches[1].added.empty() && batches[1].modified.empty() && batches[1].removed.empty());
}
