#include "ModelFixture.h"
#include "SeamFixtures.h"

#include "plessa_sdk.h"
#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/ChartTopology.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"
#include "uvsdk/seam/CutAsDisk.h"
#include "uvsdk/seam/EdgeWeights.h"
#include "uvsdk/seam/SeamerFromAssetUVs.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

using meshtest::InputMesh;

namespace {

// The shared model, counting the cuts and sews made after loading.
struct Model : meshtest::Model {
    int cuts = 0, sews = 0;

    explicit Model(InputMesh& input) : meshtest::Model(input)
    {
        scene.addEdgeCutListener([this](auto, auto&, auto&, auto, auto) { ++cuts; });
        scene.addEdgeSewListener([this](auto, auto&, auto&, auto, auto) { ++sews; });
    }
};

// A strip of four unit quads whose UVs form two islands: the corners on
// x = 2 are given twice, with different UVs on each side.
std::unique_ptr<InputMesh> twoIslandStrip(bool sameUVsOnBothSides)
{
    auto owned = std::make_unique<InputMesh>();
    InputMesh& m = *owned;
    for (int x = 0; x <= 4; ++x)
        for (int y = 0; y <= 1; ++y) {
            m.positions.insert(m.positions.end(), {float(x), float(y), 0.f});
            m.uvs.insert(m.uvs.end(), {0.1f * x, 0.1f * y, 0.f});
        }
    // Copies of the two corners at x = 2 for the right island.
    for (int y = 0; y <= 1; ++y) {
        m.positions.insert(m.positions.end(), {2.f, float(y), 0.f});
        m.uvs.insert(m.uvs.end(), {sameUVsOnBothSides ? 0.2f : 0.7f, 0.1f * y, 0.f});
    }
    auto id = [](int x, int y) { return std::uint32_t(2 * x + y); };
    auto right = [&](int x, int y) { return x == 2 ? std::uint32_t(10 + y) : id(x, y); };
    m.polygons = {{id(0, 0), id(1, 0), id(1, 1), id(0, 1)},
                  {id(1, 0), id(2, 0), id(2, 1), id(1, 1)},
                  {right(2, 0), id(3, 0), id(3, 1), right(2, 1)},
                  {id(3, 0), id(4, 0), id(4, 1), id(3, 1)}};
    for (std::size_t i = 0; i < m.uvs.size(); i += 3) // islands apart in UV space
        if (m.positions[i] > 2.f || (i / 3 >= 10 && !sameUVsOnBothSides))
            m.uvs[i] += 0.5f;
    return owned;
}

seam::ConstantEdgeWeights unitWeights(1.f);

} // namespace

TEST(SeamerFromAssetUVs, ChartsBecomeTheUVIslandsAndASecondRunChangesNothing)
{
    auto input = twoIslandStrip(false);
    Model model(*input);
    ASSERT_EQ(model.engine().nbCharts(), 1u);
    seam::SeamerFromAssetUVs seamer(model.scene, model.engine());
    EXPECT_EQ(model.edit([&] { return seamer.computeSeams(); }), 0);
    EXPECT_EQ(model.engine().nbCharts(), 2u);
    EXPECT_EQ(model.chart(0).nbFaces() + model.chart(1).nbFaces(), 4u);
    const int cuts = model.cuts, sews = model.sews;
    EXPECT_GT(cuts, 0);

    seam::SeamerFromAssetUVs again(model.scene, model.engine());
    EXPECT_EQ(model.edit([&] { return again.computeSeams(); }), 0);
    EXPECT_EQ(model.engine().nbCharts(), 2u);
    EXPECT_EQ(model.cuts, cuts);
    EXPECT_EQ(model.sews, sews);
    std::ostringstream name;
    name << again;
    EXPECT_EQ(name.str(), "SeamerFromAssetUVs");
}

TEST(SeamerFromAssetUVs, ContinuousUVsJoinWhatAnotherSeamerCut)
{
    auto input = twoIslandStrip(true);
    Model model(*input);
    seam::AllSeamer all(model.scene, model.engine());
    model.edit([&] { return all.computeSeams(); });
    ASSERT_EQ(model.engine().nbCharts(), 4u);
    seam::SeamerFromAssetUVs seamer(model.scene, model.engine());
    EXPECT_EQ(model.edit([&] { return seamer.computeSeams(); }), 0);
    EXPECT_EQ(model.engine().nbCharts(), 1u);
}

TEST(SeamerFromAssetUVs, MeshWithoutUVsIsRefusedUntouched)
{
    auto grid = meshtest::quadGrid(2);
    const plessa_mesh_descriptor& d = grid->descriptor();
    const plessa_scene_descriptor scene{1, &d};
    int32_t status = 0;
    plessa_scene_manager* manager = plessa_scene_manager_new(&scene, &status);
    plessa_chart_engine* engine = plessa_get_chart_engine(manager, 0, &status);
    EXPECT_EQ(plessa_segmentation_from_user_imported_uvs(manager, engine), -4);
    EXPECT_EQ(plessa_get_nb_charts(engine, &status), 1u);
    EXPECT_EQ(plessa_segmentation_from_user_imported_uvs(manager, nullptr), -2);
    plessa_scene_manager_delete(manager);

    // Through the C interface with UVs: two islands.
    auto strip = twoIslandStrip(false);
    const plessa_mesh_descriptor& sd = strip->descriptor();
    const plessa_scene_descriptor withUVs{1, &sd};
    manager = plessa_scene_manager_new(&withUVs, &status);
    engine = plessa_get_chart_engine(manager, 0, &status);
    EXPECT_EQ(plessa_segmentation_from_user_imported_uvs(manager, engine), 0);
    EXPECT_EQ(plessa_get_nb_charts(engine, &status), 2u);
    plessa_scene_manager_delete(manager);
}

TEST(Seamer, AllSeamerSeparatesEveryFaceOnce)
{
    auto cube = meshtest::cube();
    Model model(*cube);
    seam::AllSeamer all(model.scene, model.engine());
    EXPECT_EQ(model.edit([&] { return all.computeSeams(); }), 0);
    EXPECT_EQ(model.cuts, 12); // once per edge
    EXPECT_EQ(model.engine().nbCharts(), 6u);
    EXPECT_EQ(model.edit([&] { return all.computeSeams(); }), 0);
    EXPECT_EQ(model.cuts, 12);

    seam::NoSeamer none(model.scene, model.engine());
    std::ostringstream names;
    names << none << all;
    EXPECT_EQ(names.str(), "NoSeamerAllSeamer");

    const mesh::Halfedge& h = *model.scene.meshes()[0].halfedges().data();
    EXPECT_TRUE(seam::EdgeKey(&h).isEmpty()); // every edge is cut now
}

TEST(CutAsDisk, TorusBecomesADiskWithOneBoundaryLoop)
{
    for (int strategy = 0; strategy < 3; ++strategy) {
        auto torus = meshtest::torus(16, 8);
        Model model(*torus);
        mesh::Mesh& chart = model.chart();
        ASSERT_EQ(mesh::computeChartTopology(chart).genus, 1);
        std::unique_ptr<seam::CutAsDisk> cutter;
        if (strategy == 0)
            cutter = std::make_unique<seam::CutAsDiskGreedy>(model.scene, chart, unitWeights);
        else if (strategy == 1)
            cutter = std::make_unique<seam::CutAsDiskBruteForce>(model.scene, chart, unitWeights);
        else
            cutter = std::make_unique<seam::CutAsDiskBruteForceOnLessVisible>(model.scene, chart, unitWeights);
        EXPECT_EQ(model.edit([&] { return cutter->cutChart(); }), 0) << strategy;
        ASSERT_EQ(model.engine().nbCharts(), 1u) << strategy;
        const mesh::ChartTopology t = mesh::computeChartTopology(model.chart());
        EXPECT_EQ(t.genus, 0) << strategy;
        EXPECT_EQ(t.B, 1u) << strategy;
        EXPECT_EQ(t.F, 128u);
    }
}

TEST(CutAsDisk, DisksAndClosedSpheresAreLeftAloneAndHolesAreJoined)
{
    auto cube = meshtest::cube();
    Model closed(*cube);
    seam::CutAsDiskGreedy onSphere(closed.scene, closed.chart(), unitWeights);
    EXPECT_EQ(closed.edit([&] { return onSphere.cutChart(); }), 0);
    EXPECT_EQ(closed.cuts, 0);

    // A 5 x 5 grid with two quads removed: genus 0, three boundary loops.
    auto grid = meshtest::quadGrid(5);
    grid->polygons.erase(grid->polygons.begin() + 18);
    grid->polygons.erase(grid->polygons.begin() + 6);
    Model holes(*grid);
    ASSERT_EQ(holes.chart().nbBoundaries(), 3u);
    seam::CutAsDiskBruteForce joiner(holes.scene, holes.chart(), unitWeights);
    EXPECT_EQ(holes.edit([&] { return joiner.cutChart(); }), 0);
    ASSERT_EQ(holes.engine().nbCharts(), 1u);
    EXPECT_EQ(holes.chart().nbBoundaries(), 1u);
    EXPECT_EQ(mesh::computeChartTopology(holes.chart()).genus, 0);

    auto again = meshtest::torus(12, 6);
    Model untouched(*again);
    seam::CutAsDiskNone none(untouched.scene, untouched.chart(), unitWeights);
    EXPECT_EQ(none.cutChart(), 0);
    EXPECT_EQ(untouched.cuts, 0);
}

namespace {

// Every chart a topological disk: genus 0, one boundary loop, Euler
// characteristic 1.
void expectEveryChartADisk(mesh::ChartEngine& engine, const std::string& what)
{
    for (std::uint32_t i = 0; i < engine.nbCharts(); ++i) {
        const mesh::ChartTopology t = mesh::computeChartTopology(*engine.charts()[i]);
        EXPECT_EQ(t.genus, 0) << what << " chart " << i;
        EXPECT_EQ(t.B, 1u) << what << " chart " << i;
        EXPECT_EQ(t.euler, 1) << what << " chart " << i;
    }
}

} // namespace

TEST(CutAsDisk, TripleTorusBecomesADiskUnderEveryCuttingStrategy)
{
    struct Case {
        std::uint32_t resolution;
        float jitter;
    };
    for (const Case c : {Case{1, 0.f}, Case{2, 0.f}, Case{3, 0.05f}}) {
        for (int strategy = 0; strategy < 4; ++strategy) {
            auto slab = seamtest::piercedSlab(3, c.resolution, c.resolution == 3);
            seamtest::jitter(*slab, c.jitter / float(c.resolution), 11);
            Model model(*slab);
            const std::string what = "resolution " + std::to_string(c.resolution) + " strategy " +
                                     std::to_string(strategy);
            const mesh::ChartTopology before = mesh::computeChartTopology(model.chart());
            ASSERT_EQ(before.genus, 3) << what;
            ASSERT_EQ(before.euler, -4) << what;
            std::unique_ptr<seam::CutAsDisk> cutter;
            if (strategy == 0)
                cutter = std::make_unique<seam::CutAsDiskGreedy>(model.scene, model.chart(), unitWeights);
            else if (strategy == 1)
                cutter = std::make_unique<seam::CutAsDiskBruteForce>(model.scene, model.chart(), unitWeights);
            else if (strategy == 2)
                cutter = std::make_unique<seam::CutAsDiskBruteForceOnLessVisible>(model.scene, model.chart(),
                                                                                  unitWeights);
            else
                cutter = std::make_unique<seam::CutAsDiskNone>(model.scene, model.chart(), unitWeights);
            EXPECT_EQ(model.edit([&] { return cutter->cutChart(); }), 0) << what;
            if (strategy == 3) { // the strategy that leaves charts as they are
                EXPECT_EQ(model.cuts, 0);
                EXPECT_EQ(mesh::computeChartTopology(model.chart()).genus, 3);
                continue;
            }
            EXPECT_TRUE(model.engine().isValid()) << what;
            EXPECT_EQ(model.engine().nbCharts(), 1u) << what;
            EXPECT_EQ(mesh::computeChartTopology(model.chart()).F, before.F) << what;
            expectEveryChartADisk(model.engine(), what);
        }
    }
}
