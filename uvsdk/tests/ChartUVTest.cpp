#include "ModelFixture.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"

#include <gtest/gtest.h>

#include <cmath>

using meshtest::InputMesh;
using meshtest::Model;

namespace {

// UVs equal to the planar positions, in the chart's vertex order.
std::vector<double> planarUVs(const mesh::Mesh& chart)
{
    std::vector<double> uvs;
    for (const mesh::Vertex* v : chart.vertices()) {
        uvs.push_back(v->position()->x());
        uvs.push_back(v->position()->y());
    }
    return uvs;
}

} // namespace

TEST(ChartUV, ArraysFollowTheVertexOrderAndRoundToFloat)
{
    auto grid = meshtest::quadGrid(2);
    Model model(*grid);
    mesh::Mesh& chart = model.chart();
    std::vector<double> uvs = planarUVs(chart);
    uvs[0] = 0.1; // not representable as a float
    chart.setVertexUVs(uvs.data());
    EXPECT_TRUE(chart.allVerticesHaveUVs());
    std::vector<double> back(uvs.size());
    chart.getVertexUVs(back.data());
    EXPECT_EQ(back[0], double(0.1f));
    EXPECT_EQ(back[3], uvs[3]);
    for (const mesh::Vertex* v : chart.vertices())
        EXPECT_EQ(chart.vertices()[chart.vertexIndex(v)], v);
    chart.vertices()[1]->setUV(NAN, 0.f);
    EXPECT_FALSE(chart.allVerticesHaveUVs());
}

TEST(ChartUV, ScalingReachesTheTargetAreaAndKeepsTheShape)
{
    auto grid = meshtest::quadGrid(3);
    Model model(*grid);
    mesh::Mesh& chart = model.chart();
    std::vector<double> uvs = planarUVs(chart);
    EXPECT_DOUBLE_EQ(chart.uvArea(uvs.data()), 9.0);
    EXPECT_EQ(chart.nbTriangles(), 18u);
    const double target = chart.area() / model.scene.totalArea();
    chart.scaleUVsToArea(target, uvs.data());
    EXPECT_NEAR(chart.uvArea(uvs.data()), target, 1e-12);
    EXPECT_NEAR(uvs[2 * chart.vertexIndex(chart.vertices().back())], 1.0, 1e-12);
}

TEST(ChartUV, MirroredDegenerateAndMissingUVsAreToldApart)
{
    auto grid = meshtest::quadGrid(2);
    Model model(*grid);
    mesh::Mesh& chart = model.chart();
    std::vector<float> uvs;
    for (const mesh::Vertex* v : chart.vertices()) {
        uvs.push_back(-v->position()->x());
        uvs.push_back(v->position()->y());
    }
    EXPECT_FALSE(chart.hasNoFlippedUVTriangles(uvs.data()));
    EXPECT_EQ(chart.nbFlippedUVTriangles(uvs.data()), chart.nbTriangles());
    EXPECT_LT(chart.signedUVArea(uvs.data()), 0.f);

    std::vector<float> collapsed(uvs.size(), 0.f);
    EXPECT_TRUE(chart.hasNoFlippedUVTriangles(collapsed.data()));
    EXPECT_EQ(chart.nbFlippedUVTriangles(collapsed.data()), chart.nbTriangles());

    std::vector<float> missing(uvs.size(), NAN);
    EXPECT_FALSE(chart.hasNoFlippedUVTriangles(missing.data()));
    EXPECT_EQ(chart.nbFlippedUVTriangles(missing.data()), 0u);
}

TEST(ChartUV, ImportedUVsAreCopiedOnlyWhenSingleValued)
{
    auto grid = meshtest::quadGrid(2);
    for (std::size_t v = 0; v < grid->positions.size() / 3; ++v)
        grid->uvs.insert(grid->uvs.end(), {grid->positions[3 * v] / 2, grid->positions[3 * v + 1] / 2, 7.f});
    {
        Model model(*grid);
        mesh::Mesh& chart = model.chart();
        EXPECT_TRUE(chart.hasUserImportedUVs());
        ASSERT_TRUE(chart.canSetVertexUVsFromUserImports());
        chart.setVertexUVsFromUserImports();
        EXPECT_TRUE(chart.allVerticesHaveUVs());
        for (const mesh::Vertex* v : chart.vertices())
            EXPECT_EQ(v->uv(), mesh::UV(v->position()->x() / 2, v->position()->y() / 2));
    }
    // Two faces meeting at a vertex whose corners disagree in the last bit.
    InputMesh seam({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}, {{0, 1, 2}, {1, 3, 2}});
    seam.positions.insert(seam.positions.end(), {1, 0, 0});
    seam.polygons[1][0] = 4;
    seam.uvs = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, std::nextafter(1.f, 2.f), 0, 0};
    Model model(seam);
    EXPECT_TRUE(model.chart().hasUserImportedUVs());
    EXPECT_FALSE(model.chart().canSetVertexUVsFromUserImports());
    seam.uvs[0] = INFINITY;
    Model infinite(seam);
    EXPECT_FALSE(infinite.chart().hasUserImportedUVs());
}
