#include "ModelFixture.h"
#include "SeamFixtures.h"

#include "plessa_sdk.h"
#include "uvsdk/api/Handles.h"
#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/ChartTopology.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"
#include "uvsdk/seam/EdgeWeights.h"
#include "uvsdk/seam/MetaSeamer.h"
#include "uvsdk/seam/MultiScaleCurvature.h"
#include "uvsdk/seam/Seamster.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

using meshtest::InputMesh;
using seamtest::CApiScene;
using Curvature = seam::vertices_selection::Curvature;

namespace {

// The shared model, counting the cuts made after loading.
struct Model : meshtest::Model {
    int cuts = 0;

    explicit Model(InputMesh& input) : meshtest::Model(input)
    {
        scene.addEdgeCutListener([this](auto, auto&, auto&, auto, auto) { ++cuts; });
    }
    std::int32_t run(seam::Seamer& seamer)
    {
        return edit([&] { return seamer.computeSeams(); });
    }
};

seam::ConstantEdgeWeights unitWeights(1.f);

// Weights whose lookup fails, as a corrupt buffer or exhausted memory would
// inside a worker task.
class FailingWeights final : public seam::EdgeWeights {
public:
    float value(const mesh::Halfedge&) const override { throw std::runtime_error("weights unavailable"); }
};

} // namespace

TEST(Curvature, CubeCornersAndFlatInteriorVertices)
{
    auto cube = meshtest::cube();
    Model model(*cube);
    for (float v : seam::vertices_selection::multiScaleCurvature(model.chart(), 0))
        EXPECT_NEAR(v, 0.25f, 1e-6f); // three right angles of 2 pi
    auto grid = meshtest::quadGrid(4);
    Model flat(*grid);
    for (float v : seam::vertices_selection::multiScaleCurvature(flat.chart(), 3))
        EXPECT_NEAR(v, 0.f, 1e-5f);
}

TEST(Curvature, TopVerticesCoverTheTargetShare)
{
    auto grid = meshtest::quadGrid(1);
    Model model(*grid);
    const mesh::Mesh& chart = model.chart();
    using seam::vertices_selection::topCurvatureVertices;
    EXPECT_EQ(topCurvatureVertices(chart, {0.1f, 0.5f, 0.1f, 0.f}, 0.2f, 100).size(), 3u); // at least three
    EXPECT_EQ(topCurvatureVertices(chart, {0.f, 0.5f, 0.f, 0.f}, 0.2f, 100), std::vector<std::uint32_t>{1});
    EXPECT_EQ(topCurvatureVertices(chart, {0.1f, 0.5f, 0.1f, 0.2f}, 1.f, 1).size(), 1u);
    EXPECT_TRUE(topCurvatureVertices(chart, {0.1f, 0.5f, 0.1f, 0.2f}, 0.f, 100).empty());
    EXPECT_TRUE(topCurvatureVertices(chart, {0.f, 0.f, 0.f, 0.f}, 0.5f, 100).empty());
}

TEST(Seamster, CutsATorusIntoOneDiskThroughItsTerminals)
{
    auto torus = meshtest::torus(24, 12);
    Model model(*torus);
    seam::Seamster<seam::CutAsDiskGreedy, Curvature> seamster(model.scene, model.engine());
    EXPECT_EQ(model.run(seamster), -1) << "no edge weights";
    EXPECT_EQ(model.cuts, 0);
    seamster.setEdgeWeights(&unitWeights);
    EXPECT_TRUE(seamster.setAttribute("reduced-distortion", 0.5f));
    EXPECT_EQ(model.run(seamster), 0);
    ASSERT_EQ(model.engine().nbCharts(), 1u);
    const mesh::ChartTopology t = mesh::computeChartTopology(model.chart());
    EXPECT_EQ(t.genus, 0);
    EXPECT_EQ(t.B, 1u);

    std::ostringstream name;
    name << seamster;
    EXPECT_EQ(name.str(), "Seamster<Curvature<Attribute{distortion-neighbors-radius=3},Attribute{reduced-distortion=0.5},"
                          "Attribute{maximum-terminal-vertices-count=100}>>");
}

TEST(Seamster, TerminalsOnOneBoundaryCostNothingToJoin)
{
    auto grid = meshtest::quadGrid(4);
    Model model(*grid);
    const mesh::Mesh& chart = model.chart();
    std::vector<std::uint32_t> onBoundary;
    for (std::uint32_t i = 0; i < chart.nbVertices(); ++i)
        if (chart.vertices()[i]->isOnBoundary())
            onBoundary.push_back(i);
    const auto tree = seam::terminalTree(onBoundary, chart, unitWeights);
    EXPECT_EQ(tree.size(), onBoundary.size() - 1);
    for (const seam::TreeEdge& e : tree)
        EXPECT_EQ(e.distance, 0.f);
    EXPECT_TRUE(seam::treeCuts(chart, tree, unitWeights).empty());

    // The centre and a corner: one path of interior edges, each listed once.
    std::uint32_t centre = 0, corner = 0;
    for (std::uint32_t i = 0; i < chart.nbVertices(); ++i) {
        if (*chart.vertices()[i]->position() == mesh::Point(2, 2, 0))
            centre = i;
        if (*chart.vertices()[i]->position() == mesh::Point(0, 0, 0))
            corner = i;
    }
    const auto cuts = seam::treeCuts(chart, seam::terminalTree({centre, corner, centre}, chart, unitWeights), unitWeights);
    EXPECT_EQ(cuts.size(), 2u); // two unit edges from the centre reach the boundary
    for (const seam::EdgeHalfedges& c : cuts)
        EXPECT_EQ(c.kind, 1u);
}

TEST(Seamster, CInterfaceBuildsTheFourStrategiesAndRefusesOthers)
{
    for (int32_t type = 0; type < 4; ++type) {
        CApiScene scene(meshtest::torus(16, 8));
        EXPECT_EQ(plessa_segmentation_seamster_mesh(scene.manager, scene.engine, type, nullptr, nullptr), 0) << type;
        EXPECT_EQ(scene.nbCharts(), 1u);
    }
    CApiScene scene(meshtest::torus(16, 8));
    EXPECT_EQ(plessa_segmentation_seamster_mesh(scene.manager, scene.engine, 4, nullptr, nullptr), -3);
    const plessa_segmentation_seamster_parameters nothing{0, 0, 0.f};
    EXPECT_EQ(plessa_segmentation_seamster_mesh(scene.manager, scene.engine, 2, &nothing, nullptr), 0);
}

TEST(MetaSeamer, SeamsEveryChartWithTheStepsThisBuildHas)
{
    auto torus = meshtest::torus(16, 8);
    Model model(*torus);
    seam::MetaSeamer<seam::metaSeamerStrategy::SeamsterAugmented> meta(model.scene, model.engine());
    EXPECT_TRUE(meta.setAttribute("partition-chart", false));
    EXPECT_TRUE(meta.setAttribute("cut-elongated", false));
    EXPECT_FALSE(meta.setAttribute("no-such-switch", true));
    meta.setEdgeWeights(&unitWeights);
    EXPECT_EQ(model.run(meta), 0);
    EXPECT_EQ(mesh::computeChartTopology(model.chart()).genus, 0);
    EXPECT_EQ(model.chart().nbBoundaries(), 1u);
    std::ostringstream name;
    name << meta;
    EXPECT_EQ(name.str().rfind("MetaSeamer<SeamsterAugmented<Seamster<Curvature<", 0), 0u);

    // The default switches select only the steps this build has: the
    // partitioning cuts the torus into parts of like thickness before the
    // Seamster opens every part to a disk.
    CApiScene scene(meshtest::torus(16, 8));
    std::vector<float> weights(plessa_preprocess_get_nb_edge_weights_elements(scene.engine, nullptr), 1.f);
    EXPECT_EQ(plessa_segmentation_meta_seamer_mesh(scene.manager, scene.engine, 0, nullptr, weights.data()), 0);
    for (const mesh::Mesh* chart : plessa::api::fromHandle(scene.engine)->charts())
        EXPECT_EQ(mesh::computeChartTopology(*chart).genus, 0);
    CApiScene off(meshtest::torus(16, 8));
    const plessa_segmentation_meta_seamer_parameters switchesOff{0, 0};
    EXPECT_EQ(plessa_segmentation_meta_seamer_mesh(off.manager, off.engine, 0, &switchesOff, nullptr), 0);
    EXPECT_EQ(off.nbCharts(), 1u);
    EXPECT_EQ(plessa_segmentation_meta_seamer_mesh(off.manager, off.engine, 1, &switchesOff, nullptr), -3);
}

TEST(Seamster, AFailingDistanceTaskReachesTheCallerInsteadOfZeroDistances)
{
    auto grid = meshtest::quadGrid(4);
    Model model(*grid);
    const mesh::Mesh& chart = model.chart();
    const FailingWeights failing;
    // Two interior terminals: their distance needs the weights of interior edges.
    std::vector<std::uint32_t> terminals;
    for (std::uint32_t i = 0; i < chart.nbVertices() && terminals.size() < 2; ++i)
        if (!chart.vertices()[i]->isOnBoundary())
            terminals.push_back(i);
    EXPECT_THROW(seam::terminalTree(terminals, chart, failing), std::runtime_error);
}

template <typename Strategy>
void expectSeamsterMakesDisks(InputMesh& input, std::uint32_t nbFaces, const char* what)
{
    Model model(input);
    seam::Seamster<Strategy, Curvature> seamster(model.scene, model.engine());
    seamster.setEdgeWeights(&unitWeights);
    EXPECT_EQ(model.run(seamster), 0) << what;
    EXPECT_TRUE(model.engine().isValid()) << what;
    std::uint32_t faces = 0;
    for (std::uint32_t i = 0; i < model.engine().nbCharts(); ++i) {
        const mesh::ChartTopology t = mesh::computeChartTopology(*model.engine().charts()[i]);
        EXPECT_EQ(t.genus, 0) << what << " chart " << i;
        EXPECT_EQ(t.B, 1u) << what << " chart " << i;
        EXPECT_EQ(t.euler, 1) << what << " chart " << i;
        faces += t.F;
    }
    EXPECT_EQ(faces, nbFaces) << what;
}

TEST(Seamster, SeamSearchLeavesEveryChartOfATripleTorusADisk)
{
    auto slab = seamtest::piercedSlab(3, 3, true);
    seamtest::jitter(*slab, 0.02f, 5);
    const std::uint32_t nbFaces = std::uint32_t(slab->polygons.size());
    {
        Model reference(*slab);
        ASSERT_EQ(mesh::computeChartTopology(reference.chart()).genus, 3);
        ASSERT_EQ(reference.chart().nbFaces(), nbFaces);
    }
    expectSeamsterMakesDisks<seam::CutAsDiskGreedy>(*slab, nbFaces, "greedy");
    expectSeamsterMakesDisks<seam::CutAsDiskBruteForce>(*slab, nbFaces, "brute force");
    expectSeamsterMakesDisks<seam::CutAsDiskBruteForceOnLessVisible>(*slab, nbFaces, "less visible");
}

TEST(MetaSeamer, ElongatedIslandCuttingStaysReportedAsUnavailable)
{
    // The missing step switched on fails the meta seamer (-4) while the
    // Seamster still makes the torus a disk.
    CApiScene scene(meshtest::torus(16, 8));
    const plessa_segmentation_meta_seamer_parameters switches{0, 1};
    EXPECT_EQ(plessa_segmentation_meta_seamer_mesh(scene.manager, scene.engine, 0, &switches, nullptr), -4);
    ASSERT_EQ(scene.nbCharts(), 1u);
    int32_t status = 0;
    const mesh::Mesh& chart = *plessa::api::fromHandle(plessa_get_chart(scene.engine, 0, &status));
    EXPECT_EQ(mesh::computeChartTopology(chart).genus, 0);
    EXPECT_EQ(chart.nbBoundaries(), 1u);
}
