#include "ParameterizationFixtures.h"

#include "plessa_sdk.h"
#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/VertexShortestPaths.h"
#include "uvsdk/seam/ElongatedChartResources.h"
#include "uvsdk/seam/ElongatedIslandSeamer.h"
#include "uvsdk/seam/OutlineVoronoi.h"

#include <gtest/gtest.h>

#include <numbers>
#include <sstream>

namespace ei = seam::elongated_island;
using paramtest::OneChart;

namespace {

// A planar chart with its 3D positions as UVs and its boundary loop as the
// outline.
struct PlanarChart {
    paramtest::Developable shape;
    std::unique_ptr<OneChart> model;
    std::vector<double> uvs;
    std::vector<const mesh::Vertex*> outline;

    explicit PlanarChart(paramtest::Developable d) : shape(std::move(d)), model(std::make_unique<OneChart>(*shape.mesh))
    {
        mesh::Mesh& chart = model->chart();
        for (const mesh::Vertex* v : chart.vertices())
            uvs.insert(uvs.end(), {v->position()->x(), v->position()->y()});
        for (const mesh::Halfedge* h : chart.boundaries().front())
            outline.push_back(h->vertex());
    }
    mesh::Mesh& chart() { return model->chart(); }
};

std::size_t countLabel(const ei::Diagram& diagram, std::uint64_t label)
{
    return std::size_t(std::count_if(diagram.edges().begin(), diagram.edges().end(),
                                     [&](const auto& e) { return e.color() == label; }));
}

} // namespace

TEST(OutlineVoronoi, ASquareHasCornersAndNoMedialEdge)
{
    PlanarChart square(paramtest::flatGrid(1, 1, 1.0, 1.0));
    auto outline = ei::buildOutlineVoronoi(square.chart(), square.outline, square.uvs.data());
    ASSERT_TRUE(outline);
    ASSERT_TRUE(ei::labelOutlineDiagram(*outline, square.chart()));
    const ei::Diagram* diagram = outline->diagram.get();
    EXPECT_EQ(countLabel(*diagram, ei::InnerEdge), 0u);
    EXPECT_GT(countLabel(*diagram, ei::EndsAtCorner), 0u);
    EXPECT_GT(countLabel(*diagram, ei::OuterEdge), 0u);
    // Each corner vertex carries the index of the outline vertex it sits on.
    std::size_t corners = 0;
    for (const auto& v : diagram->vertices()) {
        bool isCorner = false;
        for (const auto& e : diagram->edges())
            if (e.vertex1() == &v && ei::endsAtCorner(e))
                isCorner = true;
        if (!isCorner)
            continue;
        ++corners;
        const mesh::Vertex* vertex = square.chart().vertices()[v.color()];
        // The grid maps the unit square onto 0 .. 2^31 - 1.
        EXPECT_NEAR(v.x() / double(ei::kOutlineResolution - 1), vertex->position()->x(), 1e-6);
        EXPECT_NEAR(v.y() / double(ei::kOutlineResolution - 1), vertex->position()->y(), 1e-6);
    }
    EXPECT_EQ(corners, 4u);
}

TEST(OutlineVoronoi, ALongRectangleHasAMedialEdgeAlongItsMiddle)
{
    PlanarChart strip(paramtest::flatGrid(8, 1, 8.0, 1.0));
    auto outline = ei::buildOutlineVoronoi(strip.chart(), strip.outline, strip.uvs.data());
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->corners.size(), 4u) << "the vertices along the sides are no corners";
    ASSERT_TRUE(ei::labelOutlineDiagram(*outline, strip.chart()));
    const ei::Diagram* diagram = outline->diagram.get();
    ASSERT_GT(countLabel(*diagram, ei::InnerEdge), 0u);
    const double middle = 0.5 / 8.0 * double(ei::kOutlineResolution - 1);
    for (const auto& e : diagram->edges())
        if (e.color() == ei::InnerEdge) {
            EXPECT_NEAR(e.vertex0()->y(), middle, 1e-6 * double(ei::kOutlineResolution));
            EXPECT_NEAR(e.vertex1()->y(), middle, 1e-6 * double(ei::kOutlineResolution));
        }
}

TEST(OutlineVoronoi, RefusesOutlinesThatCannotCarryADiagram)
{
    PlanarChart strip(paramtest::flatGrid(4, 1, 4.0, 1.0));
    mesh::Mesh& chart = strip.chart();
    const auto refused = [&](std::vector<double> uvs, std::vector<const mesh::Vertex*> outline) {
        return !ei::buildOutlineVoronoi(chart, outline, uvs.data());
    };
    EXPECT_FALSE(refused(strip.uvs, strip.outline));
    std::vector<double> collapsed(strip.uvs.size(), 0.5);
    EXPECT_TRUE(refused(collapsed, strip.outline)) << "every UV at one point";
    std::vector<double> twice = strip.uvs;
    const std::size_t a = chart.vertexIndex(strip.outline[0]), b = chart.vertexIndex(strip.outline[3]);
    twice[2 * b] = twice[2 * a];
    twice[2 * b + 1] = twice[2 * a + 1];
    EXPECT_TRUE(refused(twice, strip.outline)) << "two vertices on one point";
    std::vector<const mesh::Vertex*> crossed = strip.outline;
    std::swap(crossed[1], crossed[crossed.size() / 2 + 1]);
    EXPECT_TRUE(refused(strip.uvs, crossed)) << "a self-crossing outline";
    std::vector<double> notANumber = strip.uvs;
    notANumber[2 * a] = std::nan("");
    EXPECT_TRUE(refused(notANumber, strip.outline));
    std::vector<const mesh::Vertex*> reversed(strip.outline.rbegin(), strip.outline.rend());
    EXPECT_FALSE(refused(strip.uvs, reversed)) << "a clockwise outline is turned round";
}

TEST(ElongatedChartResources, RectanglesMeasureTheirLengthOverTheirWidth)
{
    const std::tuple<double, double, std::uint32_t, std::uint32_t> rectangles[] = {
        {2.0, 1.0, 4, 2}, {8.0, 1.0, 16, 2}, {30.0, 1.0, 60, 2}, {12.0, 3.0, 8, 2}};
    for (const auto& [length, width, nx, ny] : rectangles) {
        SCOPED_TRACE(length);
        PlanarChart rectangle(paramtest::flatGrid(nx, ny, length, width));
        const auto resources = ei::ElongatedChartResources::buildFromFlattening(rectangle.chart(), rectangle.uvs.data());
        ASSERT_NE(resources, nullptr);
        const double expected = std::numbers::sqrt2 * (length - width) / width;
        EXPECT_NEAR(resources->elongation(), expected, 1e-6 * expected);
        EXPECT_EQ(resources->isElongated(expected * (1 - 1e-6)), true);
        EXPECT_EQ(resources->isElongated(expected * (1 + 1e-6)), false);
    }
    // No medial edge: not elongated, and nothing to cut.
    PlanarChart square(paramtest::flatGrid(2, 2, 1.0, 1.0));
    const auto resources = ei::ElongatedChartResources::buildFromFlattening(square.chart(), square.uvs.data());
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(resources->elongation(), 1.0);
    EXPECT_FALSE(resources->isElongated(20.0));
    EXPECT_TRUE(resources->chunkSeams(10.0)->empty());
}

TEST(ElongatedChartResources, AStripIsCutIntoItsChunkCountWithoutCrossingSeams)
{
    PlanarChart strip(paramtest::flatGrid(60, 2, 30.0, 1.0));
    mesh::Mesh& chart = strip.chart();
    const auto resources = ei::ElongatedChartResources::buildFromFlattening(chart, strip.uvs.data());
    ASSERT_NE(resources, nullptr);
    for (const double bad : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(resources->chunkSeams(bad)) << bad;
    const std::optional<seam::SeamSet> seams = resources->chunkSeams(10.0);
    ASSERT_TRUE(seams);
    const std::size_t chunks = std::size_t(std::ceil(resources->elongation() / 10.0));
    EXPECT_EQ(chunks, 5u);
    mesh::ChartEngine& engine = *strip.model->manager.chartEngines()[0];
    seam::cutSeams(strip.model->scene, chart, *seams);
    ASSERT_EQ(engine.nbCharts(), chunks);
    // Every chunk is a disc spanning its own stretch of the strip.
    std::vector<std::pair<double, double>> spans;
    for (const mesh::Mesh* part : engine.charts()) {
        EXPECT_EQ(part->nbBoundaries(), 1u);
        double lo = 1e9, hi = -1e9;
        for (const mesh::Vertex* v : part->vertices()) {
            lo = std::min(lo, double(v->position()->x()));
            hi = std::max(hi, double(v->position()->x()));
        }
        spans.emplace_back(lo, hi);
    }
    std::sort(spans.begin(), spans.end());
    for (std::size_t k = 1; k < spans.size(); ++k)
        EXPECT_LE(spans[k].first, spans[k - 1].second + 0.5 + 1e-9) << "chunks overlap";
}

TEST(ElongatedIslandSeamer, NamesItsAttributesAndMeasuresOnlyWithTheNonLinearMapNotInThisBuild)
{
    PlanarChart strip(paramtest::flatGrid(8, 2, 8.0, 1.0));
    ei::ElongatedIslandSeamer seamer(strip.model->scene, *strip.model->manager.chartEngines()[0]);
    std::ostringstream name;
    seamer.writeName(name);
    EXPECT_EQ(name.str(), "ElongatedIslandsCutter<Attribute{elongation-ratio-threshold=20},"
                          "Attribute{chunks-elongation-ratio=10}>");
    EXPECT_TRUE(seamer.setAttribute("elongation-ratio-threshold", 12.5f));
    EXPECT_EQ(seamer.seamChart(strip.chart()), -1);
    int32_t status = 0;
    EXPECT_EQ(plessa_elongated_chart_resources_new(reinterpret_cast<plessa_chart*>(&strip.chart()), &status), nullptr);
    EXPECT_EQ(status, PLESSA_SEGMENTATION_NOT_MEASURABLE);
}

TEST(VertexShortestPaths, FollowsTheCheapestEdgesAndRunsAlongTheBorder)
{
    PlanarChart grid(paramtest::flatGrid(4, 4, 4.0, 4.0));
    mesh::Mesh& chart = grid.chart();
    const auto vertexAt = [&](float x, float y) {
        for (const mesh::Vertex* v : chart.vertices())
            if (v->position()->x() == x && v->position()->y() == y)
                return v;
        return static_cast<const mesh::Vertex*>(nullptr);
    };
    mesh::HalfedgeWeights weights(1.f);
    mesh::VertexShortestPaths search(chart, vertexAt(0, 0), &weights);
    EXPECT_TRUE(search.pathTo(vertexAt(0, 0)).empty());
    const std::vector<mesh::PathEdge> path = search.pathTo(vertexAt(4, 4));
    EXPECT_EQ(path.size(), 4u) << "the diagonals of the grid";
    EXPECT_TRUE(search.runUntil(vertexAt(4, 4))) << "already settled";
    // Along the border the path has border edges only.
    const std::vector<mesh::PathEdge> border = search.pathTo(vertexAt(4, 0));
    EXPECT_EQ(border.size(), 4u);
    for (const mesh::PathEdge& edge : border)
        EXPECT_EQ(edge.kind, 3u);
}
