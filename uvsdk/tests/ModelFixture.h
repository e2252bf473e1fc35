#pragma once
// A loaded scene and the chart engines built from it, for the tests that
// work on charts rather than on the input records.

#include "MeshFixtures.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartEnginesManager.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace meshtest {

// Builds the engines inside one batch, as the C interface does.
struct Model {
    mesh::SourceScene scene;
    mesh::ChartEnginesManager manager;

    explicit Model(InputMesh& input) { load({&input}); }
    explicit Model(const std::vector<InputMesh*>& inputs) { load(inputs); }

    mesh::ChartEngine& engine(std::uint32_t i = 0) { return *manager.chartEngines()[i]; }
    mesh::Mesh& chart(std::size_t i = 0) { return *engine().charts()[i]; }
    mesh::SourceMesh& source(std::uint32_t i = 0) { return scene.meshes()[i]; }

    // Runs an edit inside one batch and hands back its result.
    template <typename F>
    auto edit(F f)
    {
        manager.beginBatch();
        auto result = f();
        manager.endBatch();
        return result;
    }

protected:
    // For helpers that must listen to the manager before the engines exist.
    Model() = default;

    void load(const std::vector<InputMesh*>& inputs)
    {
        std::vector<mesh::SourceMeshInput> records;
        for (InputMesh* in : inputs)
            records.push_back(in->input());
        scene.load(nullptr, static_cast<std::uint32_t>(records.size()), records.data(), 0, nullptr);
        manager.beginBatch();
        manager.build(scene);
        manager.endBatch();
    }
};

} // namespace meshtest
