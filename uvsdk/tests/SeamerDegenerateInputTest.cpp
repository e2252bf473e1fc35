// Degenerate meshes through every seamer: each run ends with status 0 and a
// valid engine whose charts have a defined topology, or with a negative
// status; never with undefined values behind a success.

#include "ModelFixture.h"
#include "SeamFixtures.h"

#include "plessa_sdk.h"
#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/ChartTopology.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"
#include "uvsdk/seam/EdgeWeights.h"
#include "uvsdk/seam/MetaSeamer.h"
#include "uvsdk/seam/MultiScaleCurvature.h"
#include "uvsdk/seam/SeamerFromAssetUVs.h"
#include "uvsdk/seam/Seamster.h"
#include "uvsdk/seam/ShapeDiameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <exception>
#include <memory>
#include <string>

using meshtest::InputMesh;
using meshtest::Model;

namespace {

struct Degenerate {
    const char* name;
    std::function<std::unique_ptr<InputMesh>()> make;
    bool loads = true; // false: refused when the scene is loaded, before any seamer
};

std::unique_ptr<InputMesh> singleTriangle()
{
    auto m = std::make_unique<InputMesh>(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0},
                                         std::vector<std::vector<std::uint32_t>>{{0, 1, 2}});
    m->uvs = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    return m;
}

// Only collinear triangles: nothing of positive area is left.
std::unique_ptr<InputMesh> onlyZeroAreaFaces()
{
    return std::make_unique<InputMesh>(std::vector<float>{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0},
                                       std::vector<std::vector<std::uint32_t>>{{0, 1, 2}, {1, 3, 2}});
}

// A grid with a zero-area triangle, a face repeating one corner, and
// positions no face uses.
std::unique_ptr<InputMesh> gridWithDegenerateParts()
{
    auto m = meshtest::quadGrid(3, true);
    const std::uint32_t n = std::uint32_t(m->positions.size() / 3);
    m->positions.insert(m->positions.end(), {5, 5, 5, 6, 6, 6, 0.5f, 0, 0});
    m->polygons.push_back({0, 1, n + 2}); // collinear with the grid's first edge
    m->polygons.push_back({4, 5, 5});
    return m;
}

// A closed cube plus isolated vertices far away.
std::unique_ptr<InputMesh> cubeWithIsolatedVertices()
{
    auto m = meshtest::cube();
    m->positions.insert(m->positions.end(), {10, 10, 10, -10, 0, 0});
    return m;
}

const Degenerate kInputs[] = {
    {"single triangle", singleTriangle},
    {"only zero-area faces", onlyZeroAreaFaces, false},
    {"zero-area and repeated-corner faces, unused positions", gridWithDegenerateParts},
    {"isolated vertices", cubeWithIsolatedVertices},
};

seam::ConstantEdgeWeights unitWeights(1.f);

void expectDefinedOutcome(std::int32_t status, Model& model, const std::string& what)
{
    EXPECT_LE(status, 0) << what;
    if (status != 0)
        return;
    mesh::ChartEngine& engine = model.engine();
    EXPECT_TRUE(engine.isValid()) << what;
    for (std::uint32_t i = 0; i < engine.nbCharts(); ++i) {
        const mesh::Mesh& chart = *engine.charts()[i];
        EXPECT_GE(mesh::computeChartTopology(chart).genus, 0) << what;
        for (float v : seam::vertices_selection::multiScaleCurvature(chart, 3))
            EXPECT_TRUE(std::isfinite(v)) << what;
        const auto sdf = seam::sdf::computeShapeDiameter<double>(chart, 2.0943951f, 16, true, 4.0, nullptr);
        EXPECT_TRUE(sdf.status == 1 || sdf.status == 0) << what;
        for (double v : sdf.values)
            EXPECT_TRUE(std::isfinite(v)) << what;
    }
}

} // namespace

TEST(SeamerDegenerateInput, EverySeamerGivesADefinedResultOrANegativeStatus)
{
    using Curvature = seam::vertices_selection::Curvature;
    using Factory = std::function<std::unique_ptr<seam::Seamer>(Model&)>;
    const std::pair<const char*, Factory> seamers[] = {
        {"none", [](Model& m) { return std::make_unique<seam::NoSeamer>(m.scene, m.engine()); }},
        {"all", [](Model& m) { return std::make_unique<seam::AllSeamer>(m.scene, m.engine()); }},
        {"imported UVs", [](Model& m) { return std::make_unique<seam::SeamerFromAssetUVs>(m.scene, m.engine()); }},
        {"seamster greedy",
         [](Model& m) {
             return std::make_unique<seam::Seamster<seam::CutAsDiskGreedy, Curvature>>(m.scene, m.engine());
         }},
        {"seamster brute force",
         [](Model& m) {
             return std::make_unique<seam::Seamster<seam::CutAsDiskBruteForce, Curvature>>(m.scene, m.engine());
         }},
        {"seamster less visible",
         [](Model& m) {
             return std::make_unique<seam::Seamster<seam::CutAsDiskBruteForceOnLessVisible, Curvature>>(m.scene,
                                                                                                        m.engine());
         }},
        {"seamster none",
         [](Model& m) {
             return std::make_unique<seam::Seamster<seam::CutAsDiskNone, Curvature>>(m.scene, m.engine());
         }},
        {"meta seamer",
         [](Model& m) {
             auto meta = std::make_unique<seam::MetaSeamer<seam::metaSeamerStrategy::SeamsterAugmented>>(m.scene,
                                                                                                        m.engine());
             meta->setAttribute("partition-chart", false);
             meta->setAttribute("cut-elongated", false);
             return meta;
         }},
    };
    for (const Degenerate& input : kInputs)
        for (const auto& [name, make] : seamers) {
            auto mesh = input.make();
            if (!input.loads) {
                EXPECT_THROW(Model{*mesh}, std::exception) << input.name;
                continue;
            }
            Model model(*mesh);
            std::unique_ptr<seam::Seamer> seamer = make(model);
            seamer->setEdgeWeights(&unitWeights);
            model.manager.beginBatch();
            const std::int32_t status = seamer->computeSeams();
            model.manager.endBatch();
            expectDefinedOutcome(status, model, std::string(input.name) + " / " + name);
        }
}

TEST(SeamerDegenerateInput, CInterfaceSeamersReturnAStatusOnEveryDegenerateMesh)
{
    for (const Degenerate& input : kInputs) {
        for (int entry = 0; entry < 6; ++entry) {
            auto mesh = input.make();
            const plessa_mesh_descriptor& d = mesh->descriptor();
            const plessa_scene_descriptor scene{1, &d};
            int32_t status = 0;
            plessa_scene_manager* manager = plessa_scene_manager_new(&scene, &status);
            if (!input.loads) {
                EXPECT_EQ(manager, nullptr) << input.name;
                EXPECT_LT(status, 0) << input.name;
                continue;
            }
            ASSERT_NE(manager, nullptr) << input.name;
            plessa_chart_engine* engine = plessa_get_chart_engine(manager, 0, &status);
            const plessa_segmentation_meta_seamer_parameters switchesOff{0, 0};
            int32_t result = 0;
            if (entry < 4)
                result = plessa_segmentation_seamster_mesh(manager, engine, entry, nullptr, nullptr);
            else if (entry == 4)
                result = plessa_segmentation_meta_seamer_mesh(manager, engine, 0, &switchesOff, nullptr);
            else
                result = plessa_segmentation_from_user_imported_uvs(manager, engine);
            EXPECT_LE(result, 0) << input.name << " entry " << entry;
            EXPECT_GE(result, -4) << input.name << " entry " << entry;
            plessa_get_nb_charts(engine, &status);
            EXPECT_EQ(status, 0) << input.name << " entry " << entry;
            plessa_scene_manager_delete(manager);
        }
    }
}
