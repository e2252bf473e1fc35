#include "plessa_sdk.h"
#include "uvsdk/api/SceneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A unit quad split into two triangles, plus a face record per test to break.
struct QuadMesh
{
    std::vector<float> positions = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    std::vector<uint32_t> first = {0, 1, 2};
    std::vector<uint32_t> second = {0, 2, 3};
    std::vector<plessa_face_description> faces;
    plessa_mesh_description mesh{};
    plessa_scene_description scene{};

    QuadMesh()
    {
        faces = {{{3}, {first.data()}}, {{3}, {second.data()}}};
        mesh.nb_vertices = 4;
        mesh.positions = positions.data();
        mesh.nb_faces = 2;
        mesh.faces = faces.data();
        scene = {1, &mesh};
    }
};

struct SceneHandles
{
    QuadMesh input;
    plessa_scene_manager* manager = nullptr;
    plessa_chart_engine* engine = nullptr;
    plessa_chart* chart = nullptr;
    plessa_face* face = nullptr;
    plessa_vertex* vertex = nullptr;

    SceneHandles()
    {
        int32_t status = -100;
        manager = plessa_scene_manager_new(&input.scene, &status);
        EXPECT_EQ(status, PLESSA_STATUS_OK);
        engine = plessa_get_chart_engine(manager, 0, &status);
        chart = plessa_get_chart(engine, 0, &status);
        face = plessa_get_face(chart, 0, &status);
        vertex = plessa_face_get_vertex(face, 0, &status);
        EXPECT_NE(vertex, nullptr);
    }
    ~SceneHandles() { plessa_scene_manager_delete(manager); }
};

int32_t newSceneStatus(const std::function<void(QuadMesh&)>& breakIt)
{
    QuadMesh quad;
    breakIt(quad);
    int32_t status = 77;
    plessa_scene_manager* manager = plessa_scene_manager_new(&quad.scene, &status);
    EXPECT_EQ(manager, nullptr);
    plessa_scene_manager_delete(manager);
    return status;
}

struct HostileCall
{
    const char* name;
    std::function<int32_t(SceneHandles&, SceneHandles&)> call;
    int32_t expected;
};

int32_t statusOf(const std::function<void(int32_t*)>& call)
{
    int32_t status = 77;
    call(&status);
    return status;
}

} // namespace

TEST(CInterfaceHostileCalls, EveryWrongArgumentGivesANegativeStatus)
{
    plessa_unwrap_seaming_parameters seaming = *plessa_unwrap_get_default_seaming_parameters();
    plessa_unwrap_parameterization_parameters parameterization =
        *plessa_unwrap_get_default_parameterization_parameters();
    plessa_unwrap_packing_parameters packing = *plessa_unwrap_get_default_packing_parameters();
    plessa_unwrap_parameters unwrapParameters{1, &seaming, &parameterization, &packing};
    const auto unwrapOne = [&](const plessa_mesh_description& mesh, const float* transform) {
        std::vector<float> uvs(16, 5.0f);
        plessa_unwrap_instance instance{&mesh, transform, uvs.data()};
        const int32_t status = plessa_unwrap(1, &instance, &unwrapParameters, nullptr, nullptr, nullptr);
        EXPECT_EQ(uvs[0], 5.0f) << "a refused call writes no output";
        return status;
    };
    const float shear[12] = {1, 0, 0, 0.5f, 1, 0, 0, 0, 1, 0, 0, 0};
    const uint32_t farIndex[] = {0, 1, 4};
    const uint32_t hugeIndex[] = {0, 1, 0xFFFFFFFFu};
    const int32_t gpuBackend = 1;
    const plessa_edge_weights_parameters badVisibility{0, &gpuBackend};
    const plessa_edge_weights_parameters badBackend{1, nullptr};
    const plessa_hybrid_packing_parameters badShape{0.12f, nullptr, 2, 1};
    const plessa_partition_parameters badPolicy{2, nullptr, nullptr};
    float floats[3] = {};
    uint32_t tiles = 0;

    const HostileCall calls[] = {
        {"null scene", [](auto&, auto&) { return statusOf([](int32_t* s) { plessa_scene_manager_new(nullptr, s); }); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"null mesh array", [](auto&, auto&) { return newSceneStatus([](QuadMesh& q) { q.scene.meshes = nullptr; }); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"null positions", [](auto&, auto&) { return newSceneStatus([](QuadMesh& q) { q.mesh.positions = nullptr; }); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"null faces", [](auto&, auto&) { return newSceneStatus([](QuadMesh& q) { q.mesh.faces = nullptr; }); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"null corner list", [](auto&, auto&) { return newSceneStatus([](QuadMesh& q) { q.faces[1].indices = nullptr; }); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"corner index at vertex count", [&](auto&, auto&) { return newSceneStatus([&](QuadMesh& q) { q.faces[1].indices = farIndex; }); }, PLESSA_STATUS_OUT_OF_RANGE},
        {"corner index 2^32-1", [&](auto&, auto&) { return newSceneStatus([&](QuadMesh& q) { q.faces[0].indices = hugeIndex; }); }, PLESSA_STATUS_OUT_OF_RANGE},
        {"NaN position", [](auto&, auto&) { return newSceneStatus([](QuadMesh& q) { q.positions[4] = kNaN; }); }, PLESSA_STATUS_EXCEPTION},
        {"infinite position", [](auto&, auto&) { return newSceneStatus([](QuadMesh& q) { q.positions[9] = -kInf; }); }, PLESSA_STATUS_EXCEPTION},
        {"no mesh", [](auto&, auto&) { return newSceneStatus([](QuadMesh& q) { q.scene.nb_meshes = 0; }); }, PLESSA_STATUS_EXCEPTION},
        {"only two-corner faces", [](auto&, auto&) { return newSceneStatus([](QuadMesh& q) { q.faces[0].nb_indices = q.faces[1].nb_indices = 2; }); }, PLESSA_STATUS_EXCEPTION},

        {"engines of null manager", [](auto&, auto&) { return statusOf([](int32_t* s) { plessa_get_nb_chart_engines(nullptr, s); }); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"engine at count", [](auto& a, auto&) { return statusOf([&](int32_t* s) { plessa_get_chart_engine(a.manager, 1, s); }); }, PLESSA_STATUS_OUT_OF_RANGE},
        {"engine at 2^32-1", [](auto& a, auto&) { return statusOf([&](int32_t* s) { plessa_get_chart_engine(a.manager, 0xFFFFFFFFu, s); }); }, PLESSA_STATUS_OUT_OF_RANGE},
        {"charts of null engine", [](auto&, auto&) { return statusOf([](int32_t* s) { plessa_get_nb_charts(nullptr, s); }); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"chart at 2^32-1", [](auto& a, auto&) { return statusOf([&](int32_t* s) { plessa_get_chart(a.engine, 0xFFFFFFFFu, s); }); }, PLESSA_STATUS_OUT_OF_RANGE},
        {"faces of null chart", [](auto&, auto&) { return statusOf([](int32_t* s) { plessa_get_nb_faces(nullptr, s); }); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"face at count", [](auto& a, auto&) { return statusOf([&](int32_t* s) { plessa_get_face(a.chart, 2, s); }); }, PLESSA_STATUS_OUT_OF_RANGE},
        {"corner of null face", [](auto&, auto&) { return statusOf([](int32_t* s) { plessa_face_get_vertex(nullptr, 0, s); }); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"corner at loop length", [](auto& a, auto&) { return statusOf([&](int32_t* s) { plessa_face_get_vertex(a.face, 3, s); }); }, PLESSA_STATUS_OUT_OF_RANGE},
        {"source corners of null face", [](auto& a, auto&) { return statusOf([&](int32_t* s) { plessa_face_get_vertex_indices(a.engine, nullptr, s); }); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"source corners, null engine", [](auto& a, auto&) { return statusOf([&](int32_t* s) { plessa_face_get_nb_source_vertices(nullptr, a.face, s); }); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"source face of another engine", [](auto& a, auto& b) { return statusOf([&](int32_t* s) { plessa_get_source_mesh_face_index(a.engine, b.face, s); }); }, PLESSA_STATUS_EXCEPTION},
        {"coordinates of null vertex", [&](auto&, auto&) { return plessa_vertex_get_coordinates(nullptr, floats); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"coordinates into null", [](auto& a, auto&) { return plessa_vertex_get_coordinates(a.vertex, nullptr); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"UVs into null", [](auto& a, auto&) { return plessa_vertex_get_uvs(a.vertex, nullptr); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"UVs of a vertex without", [&](auto& a, auto&) { return plessa_vertex_get_uvs(a.vertex, floats); }, PLESSA_STATUS_FAILED},

        {"copy imported UVs of null chart", [](auto&, auto&) { return plessa_set_vertex_uvs_from_user_imports(nullptr); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"copy missing imported UVs", [](auto& a, auto&) { return plessa_set_vertex_uvs_from_user_imports(a.chart); }, PLESSA_STATUS_FAILED},
        {"weight count of null engine", [](auto&, auto&) { return statusOf([](int32_t* s) { plessa_preprocess_get_nb_edge_weights_elements(nullptr, s); }); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"weights with backend 1", [&](auto& a, auto&) { return plessa_preprocess_compute_edge_weights(a.engine, &badBackend, floats); }, PLESSA_STATUS_UNSUPPORTED},
        {"weights with visibility 1", [&](auto& a, auto&) { return plessa_preprocess_compute_edge_weights(a.engine, &badVisibility, floats); }, PLESSA_STATUS_UNSUPPORTED},
        {"weights into null", [](auto& a, auto&) { return plessa_preprocess_compute_edge_weights(a.engine, nullptr, nullptr); }, PLESSA_STATUS_NULL_ARGUMENT},
        {"weights of null engine", [&](auto&, auto&) { return plessa_preprocess_compute_edge_weights(nullptr, nullptr, floats); }, PLESSA_STATUS_NULL_ARGUMENT},

        {"island of null chart", [](auto&, auto&) { return statusOf([](int32_t* s) { plessa_island_new(nullptr, s); }); }, PLESSA_ISLAND_NULL_CHART},
        {"island of chart without UVs", [](auto& a, auto&) { return statusOf([&](int32_t* s) { plessa_island_new(a.chart, s); }); }, PLESSA_ISLAND_MISSING_UVS},

        {"segmentation, null manager", [](auto& a, auto&) { return plessa_segmentation_all_seamer_chart(nullptr, a.chart); }, PLESSA_SEGMENTATION_NULL_HANDLE},
        {"segmentation, null chart", [](auto& a, auto&) { return plessa_segmentation_meta_seamer_chart(a.manager, nullptr, 0, nullptr, nullptr); }, PLESSA_SEGMENTATION_NULL_HANDLE},
        {"segmentation of another manager's chart", [](auto& a, auto& b) { return plessa_segmentation_all_seamer_chart(a.manager, b.chart); }, PLESSA_SEGMENTATION_NULL_HANDLE},
        {"seamster type out of range", [](auto& a, auto&) { return plessa_segmentation_seamster_mesh(a.manager, a.engine, 4, nullptr, nullptr); }, PLESSA_SEGMENTATION_INVALID_REQUEST},
        {"partitioning smoothness type 2", [](auto& a, auto&) { return plessa_segmentation_cmp_chart(a.manager, a.chart, 2, nullptr); }, PLESSA_SEGMENTATION_INVALID_REQUEST},
        {"partitioning of another manager's engine", [](auto& a, auto& b) { return plessa_segmentation_cmp_mesh(a.manager, b.engine, 0, nullptr); }, PLESSA_SEGMENTATION_NULL_HANDLE},
        {"elongated resources of null chart", [](auto&, auto&) { return statusOf([](int32_t* s) { plessa_elongated_chart_resources_new(nullptr, s); }); }, PLESSA_SEGMENTATION_NULL_HANDLE},
        {"elongated cut without resources", [](auto& a, auto&) { return plessa_segmentation_elongated_chart(a.manager, a.chart, nullptr, nullptr); }, PLESSA_SEGMENTATION_NULL_HANDLE},

        {"pack no islands", [](auto&, auto&) { return plessa_pack_hybrid(0, nullptr, nullptr, 0, nullptr); }, PLESSA_PACKING_INVALID_REQUEST},
        {"pack shape 2", [&](auto&, auto&) { plessa_island* none = nullptr; return plessa_pack_hybrid(1, &none, &badShape, 0, nullptr); }, PLESSA_PACKING_INVALID_REQUEST},
        {"pack placement 2", [](auto&, auto&) { plessa_island* none = nullptr; return plessa_pack_hybrid(1, &none, nullptr, 2, nullptr); }, PLESSA_PACKING_INVALID_REQUEST},
        {"partition without tile count", [](auto&, auto&) { plessa_island* none = nullptr; return plessa_partition_greedy(1, &none, 4, nullptr); }, PLESSA_PARTITION_INVALID_REQUEST},
        {"partition inner 2", [&](auto&, auto&) { plessa_island* none = nullptr; return plessa_partition_hybrid(1, &none, 2, nullptr, 4, &tiles); }, PLESSA_PARTITION_INVALID_REQUEST},
        {"multi-bin policy 2", [&](auto&, auto&) { plessa_island* none = nullptr; return plessa_partition_pack_greedy_multi_bin(1, &none, &badPolicy, 4, &tiles); }, PLESSA_PARTITION_INVALID_REQUEST},

        {"unwrap null instances", [&](auto&, auto&) { return plessa_unwrap(1, nullptr, &unwrapParameters, nullptr, nullptr, nullptr); }, PLESSA_UNWRAP_INVALID_REQUEST},
        {"unwrap corner index out of range", [&](auto&, auto&) { QuadMesh q; q.faces[1].indices = farIndex; return unwrapOne(q.mesh, nullptr); }, PLESSA_UNWRAP_INVALID_REQUEST},
        {"unwrap NaN position", [&](auto&, auto&) { QuadMesh q; q.positions[0] = kNaN; return unwrapOne(q.mesh, nullptr); }, PLESSA_UNWRAP_INVALID_REQUEST},
        {"unwrap sheared transform", [&](auto&, auto&) { QuadMesh q; return unwrapOne(q.mesh, shear); }, PLESSA_UNWRAP_INVALID_REQUEST},
    };

    SceneHandles a;
    SceneHandles b;
    for (const HostileCall& hostile : calls) {
        SCOPED_TRACE(hostile.name);
        EXPECT_EQ(hostile.call(a, b), hostile.expected);
    }
    EXPECT_EQ(plessa_compute_max_nb_topological_vertices(nullptr), 0u);
    EXPECT_EQ(plessa_unwrap_is_valid_uv(nullptr), 0);
    EXPECT_EQ(plessa_unwrap_is_valid_instance_transform(nullptr), 0);
    EXPECT_EQ(plessa_has_user_imported_uvs(nullptr), 0);
    EXPECT_EQ(plessa_get_uv_tile_index(nullptr), -1);
    plessa_apply_packing_transformation(nullptr);
    plessa_island_delete(nullptr);
    plessa_scene_manager_delete(nullptr);
    EXPECT_NE(plessa_get_chart_engine(a.manager, 0, nullptr), nullptr) << "a null status pointer is tolerated";
}

TEST(CInterfaceHostileCalls, CornerCountsThatOverflowAreRefused)
{
    std::vector<plessa_face_description> faces(3, plessa_face_description{{0x80000000u}, {nullptr}});
    plessa_mesh_description mesh{};
    mesh.nb_faces = 3;
    mesh.faces = faces.data();
    EXPECT_EQ(plessa_compute_max_nb_topological_vertices(&mesh), 0u) << "2^33 + 2^32 corners do not fit";
    faces.resize(1);
    mesh.nb_faces = 1;
    EXPECT_EQ(plessa_compute_max_nb_topological_vertices(&mesh), 0x80000000u);
}

TEST(CInterfaceHostileCalls, UnavailableAlgorithmsAnswerTheirUnavailableCodes)
{
    SceneHandles scene;
    // By default the meta seamer runs only the stages the library has, so it
    // seams the chart; a stage that is asked for but missing fails the call.
    EXPECT_EQ(plessa_segmentation_meta_seamer_mesh(scene.manager, scene.engine, 0, nullptr, nullptr),
              PLESSA_SEGMENTATION_OK);
    const plessa_segmentation_meta_seamer_parameters withElongatedCuts{1, 1};
    EXPECT_EQ(plessa_segmentation_meta_seamer_mesh(scene.manager, scene.engine, 0, &withElongatedCuts, nullptr),
              PLESSA_SEGMENTATION_SEAMER_FAILED);
    // Imported seams need imported UVs, which this mesh lacks: the seamer fails.
    EXPECT_EQ(plessa_segmentation_from_user_imported_uvs(scene.manager, scene.engine),
              PLESSA_SEGMENTATION_SEAMER_FAILED);
    int32_t status = 0;
    EXPECT_EQ(plessa_elongated_chart_resources_new(scene.chart, &status), nullptr);
    EXPECT_EQ(status, PLESSA_SEGMENTATION_NOT_MEASURABLE);
    // Nor the packers and partitioners.
    plessa_island* none = nullptr;
    uint32_t tiles = 99;
    EXPECT_EQ(plessa_pack_hybrid(1, &none, nullptr, 0, nullptr), PLESSA_PACKING_INVALID_REQUEST);
    EXPECT_EQ(plessa_partition_hybrid(1, &none, 1, nullptr, 4, &tiles), PLESSA_PARTITION_INVALID_REQUEST);
    EXPECT_EQ(tiles, 99u);
}

TEST(CInterfaceHostileCalls, EveryCodeOfAFamilyReadsAsItsOwnText)
{
    const std::vector<std::pair<int32_t, std::vector<int32_t>>> families = {
        {PLESSA_FAMILY_GENERAL, {0, -1, -2, -3, -4, -5}},  {PLESSA_FAMILY_ISLAND, {0, -1, -2, -3, -4}},
        {PLESSA_FAMILY_PARAMETERIZATION, {0, -1, -2, -3}}, {PLESSA_FAMILY_SEGMENTATION, {0, -1, -2, -3, -4, -5}},
        {PLESSA_FAMILY_PACKING, {0, -1, -2, -3}},          {PLESSA_FAMILY_PARTITION, {0, -1, -2}},
        {PLESSA_FAMILY_UNWRAP, {1, 0, -1, -2, -3}},
    };
    const std::string unknown = plessa_status_text(PLESSA_FAMILY_GENERAL, 7);
    EXPECT_EQ(unknown, "unknown status");
    EXPECT_EQ(std::string(plessa_status_text(99, 0)), unknown);
    for (const auto& [family, codes] : families) {
        std::set<std::string> texts;
        for (int32_t code : codes) {
            const std::string text = plessa_status_text(family, code);
            EXPECT_NE(text, unknown) << family << " " << code;
            EXPECT_TRUE(texts.insert(text).second) << "one meaning per code: " << family << " " << code;
        }
        EXPECT_EQ(std::string(plessa_status_text(family, codes.back() - 1)), unknown) << family;
    }
    EXPECT_EQ(std::string(plessa_status_text(PLESSA_FAMILY_ISLAND, PLESSA_ISLAND_NULL_CHART)), "the chart is null");
}

TEST(CInterfaceHostileCalls, UnwrapStopsWithItsErrorMessageWhereTheAlgorithmsAreMissing)
{
    struct Log
    {
        std::vector<std::pair<int32_t, float>> progress;
        std::vector<int32_t> kinds;
        std::string error;
    } log;
    const auto onProgress = [](int32_t stage, float fraction, void* data) -> int32_t {
        static_cast<Log*>(data)->progress.emplace_back(stage, fraction);
        return 0;
    };
    const auto onMessage = [](int32_t kind, const void* payload, void* data) -> int32_t {
        auto* log = static_cast<Log*>(data);
        log->kinds.push_back(kind);
        if (kind == PLESSA_UNWRAP_ERROR)
            log->error = *static_cast<const char* const*>(payload);
        return 0;
    };

    QuadMesh quad;
    std::vector<float> uvs(2 * plessa_compute_max_nb_topological_vertices(&quad.mesh), 5.0f);
    plessa_unwrap_instance instance{&quad.mesh, nullptr, uvs.data()};
    plessa_unwrap_parameters parameters{1, plessa_unwrap_get_default_seaming_parameters(),
                                        plessa_unwrap_get_default_parameterization_parameters(),
                                        plessa_unwrap_get_default_packing_parameters()};
    EXPECT_EQ(plessa_unwrap(1, &instance, &parameters, onMessage, onProgress, &log), PLESSA_UNWRAP_STOPPED_BY_ERROR);
    EXPECT_EQ(log.kinds, (std::vector<int32_t>{PLESSA_UNWRAP_MESH_INFO, PLESSA_UNWRAP_ERROR}));
    EXPECT_FALSE(log.error.empty());
    ASSERT_EQ(log.progress.size(), 3u);
    EXPECT_EQ(log.progress.front(), std::make_pair(0, 0.0f));
    EXPECT_EQ(log.progress.back(), std::make_pair(1, 1.0f));
    for (float value : uvs)
        EXPECT_TRUE(std::isnan(value));

    // Two materials on a budget of one tile: refused after the first report.
    QuadMesh other;
    other.mesh.material_id = 5;
    plessa_unwrap_instance two[] = {instance, {&other.mesh, nullptr, uvs.data()}};
    plessa_unwrap_packing_parameters oneTile = *plessa_unwrap_get_default_packing_parameters();
    parameters.packing = &oneTile;
    log = {};
    EXPECT_EQ(plessa_unwrap(2, two, &parameters, onMessage, onProgress, &log), PLESSA_UNWRAP_INVALID_REQUEST);
    EXPECT_EQ(log.progress, (std::vector<std::pair<int32_t, float>>{{0, 0.0f}, {0, 1.0f}}));

    // Empty scene: the scene build's error reaches the message callback.
    log = {};
    EXPECT_EQ(plessa_unwrap(0, two, &parameters, onMessage, onProgress, &log), PLESSA_UNWRAP_STOPPED_BY_ERROR);
    EXPECT_NE(log.error.find("Empty scene resulted from the import of 0 meshes"), std::string::npos) << log.error;
}

TEST(CInterfaceHostileCalls, AnUpdateInterruptedByAnExceptionIsClosed)
{
    mesh::ChartEnginesManager manager;
    try {
        plessa::api::ChartUpdate update(manager);
        EXPECT_TRUE(manager.isRecording());
        throw std::runtime_error("cut failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(manager.isRecording());
}
