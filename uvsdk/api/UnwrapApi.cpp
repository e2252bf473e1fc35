#include "plessa_sdk.h"
#include "uvsdk/api/Boundary.h"
#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/SourceScene.h"
#include "uvsdk/report/ProgressNode.h"
#include "uvsdk/report/Reporter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace plessa::api;

namespace {

// Only the stages this build contains: elongated-island cutting is not part
// of it yet.
constexpr plessa_unwrap_seaming_parameters kDefaultSeaming = {1, 0};
constexpr plessa_unwrap_parameterization_parameters kDefaultParameterization = {1};
constexpr plessa_unwrap_packing_parameters kDefaultPacking = {0.002f, 4, 1, nullptr, 1, 0};

// Number of face corners of a mesh in 64 bits; none when the face array is
// missing or the count does not fit 32 bits (the unwrap writes two floats per
// corner, so a larger mesh is refused rather than wrapped).
std::optional<uint32_t> cornerCount(const plessa_mesh_description& mesh)
{
    if (mesh.nb_faces > 0 && !mesh.faces)
        return std::nullopt;
    uint64_t corners = 0;
    for (uint32_t f = 0; f < mesh.nb_faces; ++f)
        corners += mesh.faces[f].nb_indices;
    if (corners > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return static_cast<uint32_t>(corners);
}

// The uniform scale of the upper 3 by 3 part of an instance transform, NaN
// when it shears or scales unevenly.
double uniformScale(const float* m)
{
    const std::array<std::array<double, 3>, 3> axes = {{{m[0], m[3], m[6]}, {m[1], m[4], m[7]}, {m[2], m[5], m[8]}}};
    double gram[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            gram[i][j] = axes[i][0] * axes[j][0] + axes[i][1] * axes[j][1] + axes[i][2] * axes[j][2];
    const double tolerance = 1e-5 * std::max({std::abs(gram[0][0]), std::abs(gram[1][1]), std::abs(gram[2][2])});
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != j && std::abs(gram[i][j]) > tolerance)
                return std::numeric_limits<double>::quiet_NaN();
    std::array<double, 3> lengths = {std::sqrt(gram[0][0]), std::sqrt(gram[1][1]), std::sqrt(gram[2][2])};
    std::sort(lengths.begin(), lengths.end());
    if (0.001 * lengths[2] > lengths[2] - lengths[0])
        return lengths[1];
    return std::numeric_limits<double>::quiet_NaN();
}

bool isValidTransform(const float* transform)
{
    for (int k = 0; k < 12; ++k)
        if (!std::isfinite(transform[k]))
            return false;
    return std::isfinite(uniformScale(transform));
}

// A: everything is checked before any callback or output write.
bool argumentsValid(uint32_t nbInstances, const plessa_unwrap_instance* instances,
                    const plessa_unwrap_parameters* parameters)
{
    if (!instances || !parameters || !parameters->seaming || !parameters->parameterization || !parameters->packing)
        return false;
    for (uint32_t k = 0; k < nbInstances; ++k) {
        const plessa_unwrap_instance& instance = instances[k];
        if (!instance.mesh || !instance.uvs)
            return false;
        if (instance.transform && !isValidTransform(instance.transform))
            return false;
        const plessa_mesh_description& mesh = *instance.mesh;
        if (mesh.nb_faces == 0 || mesh.nb_vertices == 0 || !mesh.positions || !mesh.faces)
            return false;
        if (!cornerCount(mesh))
            return false;
        try {
            mesh::validateInput(mesh::SourceMeshInput{1, &mesh, nullptr});
        } catch (const mesh::InvalidInput&) {
            return false;
        }
    }
    return true;
}

struct MeshGroup
{
    const plessa_mesh_description* mesh = nullptr;
    std::vector<const plessa_unwrap_instance*> instances;
    std::vector<uint32_t> cornerOffsets;
    mesh::ChartEngine* chartEngine = nullptr;
    bool recomputed = false;
};

// The state of one call. Material slots are keyed by material identifier
// rather than sized by the largest one, so a large identifier costs nothing.
struct Context
{
    mesh::SourceScene scene;
    mesh::ChartEnginesManager chartEngines;
    std::vector<MeshGroup> groups; // by first appearance of their record
    std::map<uint32_t, std::vector<MeshGroup*>> materialSlots;

    Context(uint32_t nbInstances, const plessa_unwrap_instance* instances)
    {
        for (uint32_t k = 0; k < nbInstances; ++k) {
            const plessa_unwrap_instance& instance = instances[k];
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&](const MeshGroup& g) { return g.mesh == instance.mesh; });
            if (group == groups.end()) {
                groups.push_back(MeshGroup{instance.mesh, {}, {}, nullptr, false});
                group = groups.end() - 1;
            }
            group->instances.push_back(&instance);
        }

        std::vector<mesh::SourceMeshInput> inputs;
        for (const MeshGroup& group : groups)
            inputs.push_back(mesh::SourceMeshInput{1, group.mesh, nullptr});
        scene.load("", static_cast<uint32_t>(inputs.size()), inputs.data(), 0, nullptr);
        if (scene.nbMeshes() != groups.size())
            throw std::runtime_error("The scene contains empty meshes");
        chartEngines.build(scene);

        for (size_t g = 0; g < groups.size(); ++g) {
            MeshGroup& group = groups[g];
            group.cornerOffsets.assign(group.mesh->nb_faces + size_t(1), 0);
            for (uint32_t f = 0; f < group.mesh->nb_faces; ++f)
                group.cornerOffsets[f + 1] = group.cornerOffsets[f] + group.mesh->faces[f].nb_indices;
            group.chartEngine = chartEngines.chartEngines()[g];
            materialSlots[group.mesh->material_id].push_back(&group);
        }
    }

    uint32_t nbUsedMaterials() const { return static_cast<uint32_t>(materialSlots.size()); }
};

void fillWithNaN(uint32_t nbInstances, const plessa_unwrap_instance* instances)
{
    for (uint32_t k = 0; k < nbInstances; ++k) {
        const uint64_t values = uint64_t(2) * *cornerCount(*instances[k].mesh);
        std::fill_n(instances[k].uvs, values, std::numeric_limits<float>::quiet_NaN());
    }
}

int32_t runUnwrap(uint32_t nbInstances, const plessa_unwrap_instance* instances,
               const plessa_unwrap_parameters& parameters, unwrap::Reporter& reporter)
{
    unwrap::ProgressNode top(reporter);
    if (top.isCancelled())
        return PLESSA_UNWRAP_CANCELLED;
    try {
        fillWithNaN(nbInstances, instances);
        auto context = std::make_unique<Context>(nbInstances, instances);
        if (parameters.packing->max_nb_uv_tiles < context->nbUsedMaterials()) {
            top.complete();
            return PLESSA_UNWRAP_INVALID_REQUEST;
        }

        // Stage 0: what the scene build made of each group.
        for (auto& [material, slot] : context->materialSlots) {
            for (const MeshGroup* group : slot) {
                const plessa_unwrap_mesh_info info{group->mesh, group->chartEngine->sourceMesh().nbDiscardedFaces()};
                reporter.meshInfo(info);
            }
        }
        top.advance();
        if (top.isCancelled())
            return PLESSA_UNWRAP_CANCELLED;

        // Seaming, parameterization and packing run the library's seamers,
        // parameterizers and packers, which this build does not contain.
        throw std::runtime_error("Seaming, parameterization and packing are not available in this build");
    } catch (const std::exception& error) {
        reporter.error(error.what());
    } catch (...) {
        reporter.error("Unknown error");
    }
    top.complete();
    return PLESSA_UNWRAP_STOPPED_BY_ERROR;
}

} // namespace

extern "C" {

int32_t plessa_unwrap(uint32_t nb_instances, const plessa_unwrap_instance* instances,
                      const plessa_unwrap_parameters* parameters, plessa_unwrap_message_callback on_message,
                      plessa_unwrap_progress_callback on_progress, void* user_data)
{
    return guardStatus(PLESSA_UNWRAP_STOPPED_BY_ERROR, [&]() -> int32_t {
        if (!argumentsValid(nb_instances, instances, parameters))
            return PLESSA_UNWRAP_INVALID_REQUEST;
        unwrap::Reporter reporter(on_message, on_progress, user_data);
        return runUnwrap(nb_instances, instances, *parameters, reporter);
    });
}

const plessa_unwrap_seaming_parameters* plessa_unwrap_get_default_seaming_parameters(void)
{
    return &kDefaultSeaming;
}

const plessa_unwrap_parameterization_parameters* plessa_unwrap_get_default_parameterization_parameters(void)
{
    return &kDefaultParameterization;
}

const plessa_unwrap_packing_parameters* plessa_unwrap_get_default_packing_parameters(void)
{
    return &kDefaultPacking;
}

int32_t plessa_unwrap_is_valid_uv(const float* uv)
{
    return uv && std::isfinite(uv[0]) && std::isfinite(uv[1]) && !(uv[0] < 0.0f) && !(uv[1] < 0.0f) ? 1 : 0;
}

int32_t plessa_unwrap_is_valid_instance_transform(const float* transform)
{
    return transform && isValidTransform(transform) ? 1 : 0;
}

uint32_t plessa_compute_max_nb_topological_vertices(const plessa_mesh_description* mesh)
{
    if (!mesh)
        return 0;
    return cornerCount(*mesh).value_or(0);
}

} // extern "C"
