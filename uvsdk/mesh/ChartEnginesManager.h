#pragma once
// One chart engine per source mesh of a scene; relays the scene's edge cuts
// and sews to the engines and announces chart changes, batched on request.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mesh {

class ChartEngine;
class Halfedge;
class Mesh;
class SourceMesh;
class SourceScene;
class Vertex;

class ChartEnginesManager {
public:
    enum class ChangeKind : std::int32_t { Created = 0, Modified = 1, Removed = 2, None = 3 };
    using ChartListener = std::function<void(Mesh*)>;
    using ChartsChangedListener =
        std::function<void(const std::vector<Mesh*>& removed, const std::vector<Mesh*>& modified,
                           const std::vector<Mesh*>& added)>;

    ChartEnginesManager();
    ~ChartEnginesManager();
    ChartEnginesManager(const ChartEnginesManager&) = delete;
    ChartEnginesManager& operator=(const ChartEnginesManager&) = delete;

    // Called once with a loaded scene: one engine per source mesh, in order.
    void build(SourceScene& scene);
    SourceScene* sourceScene() const { return scene_; }

    std::uint32_t nbChartEngines() const;
    const std::vector<ChartEngine*>& chartEngines() const { return engines_; }
    ChartEngine& chartEngineOf(const SourceMesh& mesh);
    const ChartEngine& chartEngineOf(const SourceMesh& mesh) const;
    std::uint32_t chartEngineIndex(const ChartEngine* engine) const;

    void onEdgeCut(std::uint32_t meshIndex, Halfedge& h, Halfedge& o, Vertex* va, Vertex* vb);
    void onEdgesSewn(std::uint32_t meshIndex, Halfedge& h1, Halfedge& h2, Vertex* va, Vertex* vb);

    // -- announcements and batches ----------------------------------------
    void notifyChartCreated(Mesh* chart);
    void notifyChartModified(Mesh* chart);
    void notifyChartRemoved(Mesh* chart);
    void notifyChartsChanged(const std::vector<Mesh*>& removed, const std::vector<Mesh*>& modified,
                             const std::vector<Mesh*>& added);
    void addChartCreatedListener(ChartListener listener);
    void addChartModifiedListener(ChartListener listener);
    void addChartRemovedListener(ChartListener listener);
    void addChartsChangedListener(ChartsChangedListener listener);

    void beginBatch();
    void endBatch();
    void recordChange(Mesh* chart, ChangeKind kind);
    bool isRecording() const { return recording_; }

    // The batch under its other names.
    void beginUpdate() { beginBatch(); }
    void endUpdate() { endBatch(); }

private:
    using ChangeMap = std::unordered_map<Mesh*, std::pair<ChangeKind, ChangeKind>>;
    static ChangeMap newChangeMap();

    SourceScene* scene_ = nullptr;
    std::vector<ChartEngine*> engines_;
    std::vector<ChartListener> createdListeners_;
    std::vector<ChartListener> modifiedListeners_;
    std::vector<ChartListener> removedListeners_;
    std::vector<ChartsChangedListener> changedListeners_;
    bool recording_ = false;
    ChangeMap changes_;
};

} // namespace mesh
