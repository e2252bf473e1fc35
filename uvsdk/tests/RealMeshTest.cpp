// Meshes shipped with the CGAL demo data (Debian's libcgal-demo), when present.

#include "CgalDemoMeshes.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/ChartTopology.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

class RealMesh : public testing::TestWithParam<const char*> {};

TEST_P(RealMesh, BuildsValidChartsThatSurviveCutsAndSews)
{
    if (!std::filesystem::exists(meshtest::kCgalDemoData))
        GTEST_SKIP() << "libcgal-demo is not installed";
    auto in = meshtest::cgalDemoMesh(GetParam());
    if (!in)
        GTEST_SKIP() << GetParam() << " is not in the demo data";

    mesh::SourceScene scene;
    const mesh::SourceMeshInput input = in->input(GetParam());
    scene.load(nullptr, 1, &input, 0, nullptr);
    mesh::ChartEnginesManager manager;
    manager.build(scene);
    mesh::ChartEngine& engine = *manager.chartEngines()[0];
    mesh::SourceMesh& source = scene.meshes()[0];
    ASSERT_TRUE(engine.isValid());
    EXPECT_EQ(source.nbFaces() + source.nbDiscardedFaces(), in->polygons.size());
    std::uint32_t faces = 0;
    for (const mesh::Mesh* chart : engine.charts()) {
        faces += chart->nbFaces();
        EXPECT_GE(mesh::computeChartTopology(*chart).genus, 0);
    }
    EXPECT_EQ(faces, source.nbFaces());

    std::mt19937 random(7);
    std::vector<std::pair<mesh::Halfedge*, mesh::Halfedge*>> cuts;
    for (int i = 0; i < 200; ++i) {
        mesh::Halfedge& h = source.halfedges()[random() % source.halfedges().size()];
        if (!h.opposite())
            continue;
        cuts.emplace_back(&h, h.opposite());
        scene.cutEdge(0, h);
    }
    ASSERT_TRUE(engine.isValid());
    const std::uint32_t charts = engine.nbCharts();
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it)
        scene.sewEdges(0, *it->first, *it->second);
    EXPECT_TRUE(engine.isValid());
    EXPECT_LE(engine.nbCharts(), charts);
}

INSTANTIATE_TEST_SUITE_P(CgalDemoData, RealMesh, testing::Values("3torus.off", "anchor.off", "bear.off", "blobby_3cc.off"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });
