#pragma once

#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/SourceScene.h"

#include <memory>

namespace plessa::api {

// The root of a handle tree: the source scene and its chart engines. The
// manager is declared last so that it is destroyed first: charts refer to
// faces and vertices of the scene's meshes.
struct SceneManager
{
    std::unique_ptr<mesh::SourceScene> scene;
    std::unique_ptr<mesh::ChartEnginesManager> chartEngines;
};

// Opens a change batch on the chart engines and closes it on every path, an
// exception included, so that the collected chart changes are delivered.
class ChartUpdate
{
public:
    explicit ChartUpdate(mesh::ChartEnginesManager& manager) : m_manager(manager) { m_manager.beginUpdate(); }
    ~ChartUpdate()
    {
        try {
            m_manager.endUpdate();
        } catch (...) {
            // Delivering the changes failed; the batch is closed all the same.
        }
    }
    ChartUpdate(const ChartUpdate&) = delete;
    ChartUpdate& operator=(const ChartUpdate&) = delete;

private:
    mesh::ChartEnginesManager& m_manager;
};

} // namespace plessa::api
