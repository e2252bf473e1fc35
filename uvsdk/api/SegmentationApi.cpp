#include "plessa_sdk.h"
#include "uvsdk/api/Boundary.h"
#include "uvsdk/api/Handles.h"
#include "uvsdk/api/SceneManager.h"
#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/seam/ConsistentMeshPartitioning.h"
#include "uvsdk/seam/EdgeWeights.h"
#include "uvsdk/seam/ElongatedChartResources.h"
#include "uvsdk/seam/MetaSeamer.h"
#include "uvsdk/seam/SeamerFromAssetUVs.h"
#include "uvsdk/seam/Seamster.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace plessa::api;

namespace {

// The segmentation frame: null handles give -2, everything else runs inside
// one chart update that is closed on every path; a caught exception gives -1.
// `seam` returns 0 when the seamer ran and answered 0, -4 when it answered
// non-zero, -3 when no seamer exists for the request.
template <typename Seam>
int32_t segment(plessa_scene_manager* scene_manager, const void* target, Seam&& seam)
{
    return guardStatus(PLESSA_SEGMENTATION_EXCEPTION, [&]() -> int32_t {
        if (!scene_manager || !target)
            return PLESSA_SEGMENTATION_NULL_HANDLE;
        SceneManager& manager = *fromHandle(scene_manager);
        ChartUpdate update(*manager.chartEngines);
        return seam(manager);
    });
}

bool ownsEngine(SceneManager& manager, const mesh::ChartEngine& engine)
{
    const auto& engines = manager.chartEngines->chartEngines();
    return std::find(engines.begin(), engines.end(), &engine) != engines.end();
}

// Runs a seamer on one chart or on the whole engine: 0, or -4 when the
// seamer answered non-zero.
int32_t runSeamer(seam::ChartSeamer& seamer, mesh::Mesh* chart)
{
    const int32_t result = chart ? seamer.seamChart(*chart) : seamer.computeSeams();
    return result == 0 ? PLESSA_SEGMENTATION_OK : PLESSA_SEGMENTATION_SEAMER_FAILED;
}

// Runs a seamer built for the engine, with the caller's per-halfedge
// weights (or 1.0 everywhere), on one chart or on the whole engine. An
// engine or chart of another scene manager is refused. 0, or -4 when the
// seamer answered non-zero.
template <typename Configure>
int32_t runWeightedSeamer(SceneManager& manager, mesh::ChartEngine& engine, mesh::Mesh* chart,
                          std::unique_ptr<seam::ChartSeamer> seamer, const float* weights, Configure&& configure)
{
    if (!ownsEngine(manager, engine))
        return PLESSA_SEGMENTATION_NULL_HANDLE;
    std::unique_ptr<seam::EdgeWeights> provider;
    if (weights)
        provider = std::make_unique<seam::MappedEdgeWeights>(engine.sourceMesh(), weights);
    else
        provider = std::make_unique<seam::ConstantEdgeWeights>(1.f);
    seamer->setEdgeWeights(provider.get());
    configure(*seamer);
    return runSeamer(*seamer, chart);
}

std::unique_ptr<seam::ChartSeamer> makeSeamster(SceneManager& manager, mesh::ChartEngine& engine, int32_t type)
{
    using Curvature = seam::vertices_selection::Curvature;
    switch (type) {
    case 0:
        return std::make_unique<seam::Seamster<seam::CutAsDiskBruteForce, Curvature>>(*manager.scene, engine);
    case 1:
        return std::make_unique<seam::Seamster<seam::CutAsDiskBruteForceOnLessVisible, Curvature>>(*manager.scene,
                                                                                                    engine);
    case 2:
        return std::make_unique<seam::Seamster<seam::CutAsDiskNone, Curvature>>(*manager.scene, engine);
    case 3:
        return std::make_unique<seam::Seamster<seam::CutAsDiskGreedy, Curvature>>(*manager.scene, engine);
    default:
        return nullptr;
    }
}

int32_t seamster(SceneManager& manager, mesh::ChartEngine& engine, mesh::Mesh* chart, int32_t type,
                 const plessa_segmentation_seamster_parameters* parameters, const float* weights)
{
    std::unique_ptr<seam::ChartSeamer> seamer = makeSeamster(manager, engine, type);
    if (!seamer)
        return PLESSA_SEGMENTATION_INVALID_REQUEST;
    return runWeightedSeamer(manager, engine, chart, std::move(seamer), weights, [&](seam::ChartSeamer& s) {
        if (!parameters)
            return;
        s.setAttribute("distortion-neighbors-radius", parameters->distortion_neighbors_radius);
        s.setAttribute("maximum-terminal-vertices-count", parameters->maximum_terminal_vertices_count);
        s.setAttribute("reduced-distortion", parameters->reduced_distortion);
    });
}

int32_t consistentMeshPartitioning(SceneManager& manager, mesh::ChartEngine& engine, mesh::Mesh* chart, int32_t type,
                                   const plessa_segmentation_cmp_parameters* parameters)
{
    if (!ownsEngine(manager, engine))
        return PLESSA_SEGMENTATION_NULL_HANDLE;
    std::unique_ptr<seam::ChartSeamer> seamer;
    if (type == 0)
        seamer = std::make_unique<seam::ConsistentMeshPartitioning<double, seam::smoothnessTerm::Angle>>(*manager.scene,
                                                                                                         engine);
    else if (type == 1)
        seamer = std::make_unique<seam::ConsistentMeshPartitioning<double, seam::smoothnessTerm::AngleAndLength>>(
            *manager.scene, engine);
    else
        return PLESSA_SEGMENTATION_INVALID_REQUEST;
    if (parameters) {
        seamer->setAttribute("sdf-nb-rays-per-face", unsigned(parameters->sdf_nb_rays_per_face));
        seamer->setAttribute("sdf-cone-angle-deg", parameters->sdf_cone_angle_deg);
        seamer->setAttribute("sdf-std-deviation-window", parameters->sdf_std_deviation_window != 0);
        seamer->setAttribute("sdf-normalization-alpha", parameters->sdf_normalization_alpha);
        seamer->setAttribute("sdf-filtering-iterations", unsigned(parameters->sdf_filtering_iterations));
        seamer->setAttribute("clustering-nb-gaussians", unsigned(parameters->clustering_nb_gaussians));
        seamer->setAttribute("clustering-km-iterations", unsigned(parameters->clustering_km_iterations));
        seamer->setAttribute("clustering-em-iterations", unsigned(parameters->clustering_em_iterations));
        seamer->setAttribute("clustering-variance-floor-power", unsigned(parameters->clustering_variance_floor_power));
        seamer->setAttribute("graph-cut-smoothing", parameters->graph_cut_smoothing);
    }
    return runSeamer(*seamer, chart);
}

int32_t metaSeamer(SceneManager& manager, mesh::ChartEngine& engine, mesh::Mesh* chart, int32_t type,
                   const plessa_segmentation_meta_seamer_parameters* parameters, const float* weights)
{
    if (type != 0)
        return PLESSA_SEGMENTATION_INVALID_REQUEST;
    auto seamer =
        std::make_unique<seam::MetaSeamer<seam::metaSeamerStrategy::SeamsterAugmented>>(*manager.scene, engine);
    return runWeightedSeamer(manager, engine, chart, std::move(seamer), weights, [&](seam::ChartSeamer& s) {
        if (!parameters)
            return;
        s.setAttribute("partition-chart", parameters->partition_chart != 0);
        s.setAttribute("cut-elongated", parameters->cut_elongated != 0);
    });
}

// Cuts every edge of the chart that has a face on both sides, so each face
// becomes a chart of its own. A halfedge whose opposite was cut earlier in
// the walk has none any more and is skipped.
int32_t cutAllEdges(SceneManager& manager, mesh::Mesh& chart)
{
    // A chart of another scene manager would be cut in the wrong mesh.
    if (!ownsEngine(manager, *chart.chartEngine()))
        return PLESSA_SEGMENTATION_NULL_HANDLE;
    mesh::SourceMesh& source = chart.chartEngine()->sourceMesh();
    const uint32_t meshIndex = manager.scene->meshIndex(source);
    std::vector<mesh::Halfedge*> halfedges;
    for (const mesh::Face* face : chart.faces()) {
        for (mesh::Halfedge* halfedge : *face)
            halfedges.push_back(halfedge);
    }
    for (mesh::Halfedge* halfedge : halfedges) {
        if (halfedge->opposite())
            manager.scene->cutEdge(meshIndex, *halfedge);
    }
    return PLESSA_SEGMENTATION_OK;
}

} // namespace

extern "C" {

int32_t plessa_segmentation_all_seamer_chart(plessa_scene_manager* scene_manager, plessa_chart* chart)
{
    return segment(scene_manager, chart, [&](SceneManager& manager) { return cutAllEdges(manager, *fromHandle(chart)); });
}

int32_t plessa_segmentation_from_user_imported_uvs(plessa_scene_manager* scene_manager,
                                                   plessa_chart_engine* chart_engine)
{
    return segment(scene_manager, chart_engine, [&](SceneManager& manager) -> int32_t {
        mesh::ChartEngine& engine = *fromHandle(chart_engine);
        if (!ownsEngine(manager, engine))
            return PLESSA_SEGMENTATION_NULL_HANDLE;
        seam::SeamerFromAssetUVs seamer(*manager.scene, engine);
        return seamer.computeSeams() == 0 ? PLESSA_SEGMENTATION_OK : PLESSA_SEGMENTATION_SEAMER_FAILED;
    });
}

int32_t plessa_segmentation_cmp_chart(plessa_scene_manager* scene_manager, plessa_chart* chart, int32_t type,
                                      const plessa_segmentation_cmp_parameters* parameters)
{
    return segment(scene_manager, chart, [&](SceneManager& manager) {
        mesh::Mesh& target = *fromHandle(chart);
        return consistentMeshPartitioning(manager, *target.chartEngine(), &target, type, parameters);
    });
}

int32_t plessa_segmentation_cmp_mesh(plessa_scene_manager* scene_manager, plessa_chart_engine* chart_engine,
                                     int32_t type, const plessa_segmentation_cmp_parameters* parameters)
{
    return segment(scene_manager, chart_engine, [&](SceneManager& manager) {
        return consistentMeshPartitioning(manager, *fromHandle(chart_engine), nullptr, type, parameters);
    });
}

int32_t plessa_segmentation_meta_seamer_chart(plessa_scene_manager* scene_manager, plessa_chart* chart, int32_t type,
                                              const plessa_segmentation_meta_seamer_parameters* parameters,
                                              const float* halfedge_weights)
{
    return segment(scene_manager, chart, [&](SceneManager& manager) {
        mesh::Mesh& target = *fromHandle(chart);
        return metaSeamer(manager, *target.chartEngine(), &target, type, parameters, halfedge_weights);
    });
}

int32_t plessa_segmentation_meta_seamer_mesh(plessa_scene_manager* scene_manager, plessa_chart_engine* chart_engine,
                                             int32_t type, const plessa_segmentation_meta_seamer_parameters* parameters,
                                             const float* halfedge_weights)
{
    return segment(scene_manager, chart_engine, [&](SceneManager& manager) {
        return metaSeamer(manager, *fromHandle(chart_engine), nullptr, type, parameters, halfedge_weights);
    });
}

int32_t plessa_segmentation_seamster_chart(plessa_scene_manager* scene_manager, plessa_chart* chart, int32_t type,
                                           const plessa_segmentation_seamster_parameters* parameters,
                                           const float* halfedge_weights)
{
    return segment(scene_manager, chart, [&](SceneManager& manager) {
        mesh::Mesh& target = *fromHandle(chart);
        return seamster(manager, *target.chartEngine(), &target, type, parameters, halfedge_weights);
    });
}

int32_t plessa_segmentation_seamster_mesh(plessa_scene_manager* scene_manager, plessa_chart_engine* chart_engine,
                                          int32_t type, const plessa_segmentation_seamster_parameters* parameters,
                                          const float* halfedge_weights)
{
    return segment(scene_manager, chart_engine, [&](SceneManager& manager) {
        return seamster(manager, *fromHandle(chart_engine), nullptr, type, parameters, halfedge_weights);
    });
}

plessa_elongated_chart_resources* plessa_elongated_chart_resources_new(plessa_chart* chart, int32_t* status)
{
    return guardResult<plessa_elongated_chart_resources*>(status, PLESSA_SEGMENTATION_OK, PLESSA_SEGMENTATION_EXCEPTION, nullptr,
                                                          [&](int32_t& st) -> plessa_elongated_chart_resources* {
        if (!chart) {
            st = PLESSA_SEGMENTATION_NULL_HANDLE;
            return nullptr;
        }
        auto resources = seam::elongated_island::ElongatedChartResources::create(*fromHandle(chart));
        if (!resources) {
            st = PLESSA_SEGMENTATION_NOT_MEASURABLE;
            return nullptr;
        }
        return toHandle<plessa_elongated_chart_resources>(resources.release());
    });
}

void plessa_elongated_chart_resources_delete(plessa_elongated_chart_resources* resources)
{
    guardVoid([&] { delete fromHandle(resources); });
}

int32_t plessa_is_elongated_chart(const plessa_elongated_chart_resources* resources, const float* threshold)
{
    if (!resources)
        return 0;
    const double limit = threshold ? static_cast<double>(*threshold) : 20.0;
    return fromHandle(resources)->isElongated(limit) ? 1 : 0;
}

int32_t plessa_segmentation_elongated_chart(plessa_scene_manager* scene_manager, plessa_chart* chart,
                                            const plessa_elongated_chart_resources* resources,
                                            const float* chunks_elongation_ratio)
{
    return segment(scene_manager, resources ? static_cast<const void*>(chart) : nullptr,
                   [&](SceneManager& manager) -> int32_t {
        mesh::Mesh& target = *fromHandle(chart);
        const auto& measured = *fromHandle(resources);
        if (!ownsEngine(manager, *target.chartEngine()) || &measured.chart() != &target)
            return PLESSA_SEGMENTATION_NULL_HANDLE;
        const double ratio = chunks_elongation_ratio ? static_cast<double>(*chunks_elongation_ratio) : 10.0;
        const std::optional<seam::SeamSet> seams = measured.chunkSeams(ratio);
        if (!seams)
            return PLESSA_SEGMENTATION_INVALID_REQUEST;
        seam::cutSeams(*manager.scene, target, *seams);
        return PLESSA_SEGMENTATION_OK;
    });
}

} // extern "C"
