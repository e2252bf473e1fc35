#include "plessa_sdk.h"
#include "uvsdk/api/Boundary.h"
#include "uvsdk/api/Handles.h"
#include "uvsdk/api/SceneManager.h"
#include "uvsdk/mesh/SourceMeshInput.h"

#include <memory>
#include <vector>

using namespace plessa::api;

namespace {

int32_t statusOf(mesh::InvalidInput::Reason reason)
{
    switch (reason) {
    case mesh::InvalidInput::Reason::NullArray:
        return PLESSA_STATUS_NULL_ARGUMENT;
    case mesh::InvalidInput::Reason::IndexOutOfRange:
        return PLESSA_STATUS_OUT_OF_RANGE;
    case mesh::InvalidInput::Reason::NonFinitePosition:
        break;
    }
    return PLESSA_STATUS_EXCEPTION;
}

// Refuses records that would make the build read outside the caller's arrays
// or work on non-finite positions; returns 0 when every record is safe.
int32_t validate(const std::vector<mesh::SourceMeshInput>& inputs)
{
    for (const mesh::SourceMeshInput& input : inputs) {
        try {
            mesh::validateInput(input);
        } catch (const mesh::InvalidInput& invalid) {
            return statusOf(invalid.reason());
        }
    }
    return PLESSA_STATUS_OK;
}

} // namespace

extern "C" {

plessa_scene_manager* plessa_scene_manager_new(const plessa_scene_description* scene, int32_t* status)
{
    return guardResult<plessa_scene_manager*>(status, PLESSA_STATUS_OK, PLESSA_STATUS_EXCEPTION, nullptr,
                                              [&](int32_t& st) -> plessa_scene_manager* {
        if (!scene) {
            st = PLESSA_STATUS_NULL_ARGUMENT;
            return nullptr;
        }
        if (scene->nb_meshes > 0 && !scene->meshes) {
            st = PLESSA_STATUS_NULL_ARGUMENT;
            return nullptr;
        }

        // One build item per record: one part, the empty name.
        std::vector<mesh::SourceMeshInput> inputs(scene->nb_meshes);
        for (uint32_t m = 0; m < scene->nb_meshes; ++m)
            inputs[m] = mesh::SourceMeshInput{1, &scene->meshes[m], nullptr};
        if ((st = validate(inputs)) != PLESSA_STATUS_OK)
            return nullptr;

        auto manager = std::make_unique<SceneManager>();
        manager->scene = std::make_unique<mesh::SourceScene>();
        manager->scene->load("", scene->nb_meshes, inputs.data(), 0, nullptr);
        manager->chartEngines = std::make_unique<mesh::ChartEnginesManager>();
        {
            ChartUpdate update(*manager->chartEngines);
            manager->chartEngines->build(*manager->scene);
        }
        return toHandle<plessa_scene_manager>(manager.release());
    });
}

void plessa_scene_manager_delete(plessa_scene_manager* scene_manager)
{
    guardVoid([&] { delete fromHandle(scene_manager); });
}

} // extern "C"
