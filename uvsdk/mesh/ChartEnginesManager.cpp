#include "uvsdk/mesh/ChartEnginesManager.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"
#include "uvsdk/util/NumericCast.h"

#include <algorithm>

namespace mesh {

ChartEnginesManager::ChangeMap ChartEnginesManager::newChangeMap()
{
    ChangeMap map(8);
    map.max_load_factor(1.0f);
    return map;
}

ChartEnginesManager::ChartEnginesManager() : changes_(newChangeMap()) {}

ChartEnginesManager::~ChartEnginesManager()
{
    for (ChartEngine* engine : engines_)
        delete engine;
    scene_ = nullptr;
}

void ChartEnginesManager::build(SourceScene& scene)
{
    scene_ = &scene;
    const std::uint32_t n = scene.nbMeshes();
    if (engines_.capacity() < n)
        engines_.reserve(n);
    for (SourceMesh& m : scene.meshes()) {
        auto engine = std::make_unique<ChartEngine>(this, &m);
        engines_.push_back(engine.release());
    }
    scene.addEdgeCutListener([this](std::uint32_t i, Halfedge& h, Halfedge& o, Vertex* va, Vertex* vb) {
        onEdgeCut(i, h, o, va, vb);
    });
    scene.addEdgeSewListener([this](std::uint32_t i, Halfedge& h1, Halfedge& h2, Vertex* va, Vertex* vb) {
        onEdgesSewn(i, h1, h2, va, vb);
    });
}

std::uint32_t ChartEnginesManager::nbChartEngines() const
{
    return utilities::toU32(engines_.size());
}

ChartEngine& ChartEnginesManager::chartEngineOf(const SourceMesh& mesh)
{
    return *engines_.at(scene_->meshIndex(mesh));
}

const ChartEngine& ChartEnginesManager::chartEngineOf(const SourceMesh& mesh) const
{
    return *engines_.at(scene_->meshIndex(mesh));
}

std::uint32_t ChartEnginesManager::chartEngineIndex(const ChartEngine* engine) const
{
    return utilities::toU32(std::find(engines_.begin(), engines_.end(), engine) - engines_.begin());
}

void ChartEnginesManager::onEdgeCut(std::uint32_t meshIndex, Halfedge& h, Halfedge& o, Vertex* va, Vertex* vb)
{
    engines_.at(meshIndex)->onEdgeCut(h, o, va, vb);
}

void ChartEnginesManager::onEdgesSewn(std::uint32_t meshIndex, Halfedge& h1, Halfedge& h2, Vertex* va, Vertex* vb)
{
    engines_.at(meshIndex)->onEdgesSewn(h1, h2, va, vb);
}

void ChartEnginesManager::notifyChartCreated(Mesh* chart)
{
    if (recording_)
        return recordChange(chart, ChangeKind::Created);
    for (const ChartListener& l : createdListeners_)
        l(chart);
}

void ChartEnginesManager::notifyChartModified(Mesh* chart)
{
    if (recording_)
        return recordChange(chart, ChangeKind::Modified);
    for (const ChartListener& l : modifiedListeners_)
        l(chart);
}

void ChartEnginesManager::notifyChartRemoved(Mesh* chart)
{
    if (recording_)
        return recordChange(chart, ChangeKind::Removed);
    for (const ChartListener& l : removedListeners_)
        l(chart);
}

void ChartEnginesManager::notifyChartsChanged(const std::vector<Mesh*>& removed, const std::vector<Mesh*>& modified,
                                              const std::vector<Mesh*>& added)
{
    if (!recording_) {
        for (const ChartsChangedListener& l : changedListeners_)
            l(removed, modified, added);
        return;
    }
    for (Mesh* m : removed)
        recordChange(m, ChangeKind::Removed);
    for (Mesh* m : modified)
        recordChange(m, ChangeKind::Modified);
    for (Mesh* m : added)
        recordChange(m, ChangeKind::Created);
}

void ChartEnginesManager::addChartCreatedListener(ChartListener listener)
{
    createdListeners_.push_back(std::move(listener));
}

void ChartEnginesManager::addChartModifiedListener(ChartListener listener)
{
    modifiedListeners_.push_back(std::move(listener));
}

void ChartEnginesManager::addChartRemovedListener(ChartListener listener)
{
    removedListeners_.push_back(std::move(listener));
}

void ChartEnginesManager::addChartsChangedListener(ChartsChangedListener listener)
{
    changedListeners_.push_back(std::move(listener));
}

void ChartEnginesManager::beginBatch()
{
    for (ChartEngine* engine : engines_)
        for (Mesh* chart : engine->charts())
            changes_.try_emplace(chart, ChangeKind::None, ChangeKind::None);
    recording_ = true;
}

void ChartEnginesManager::recordChange(Mesh* chart, ChangeKind kind)
{
    using K = ChangeKind;
    auto it = changes_.find(chart);
    if (it == changes_.end()) {
        changes_.emplace(chart, std::make_pair(kind, K::None));
        return;
    }
    auto& [first, second] = it->second;
    if (second == K::None) {
        if (first == K::None && (kind == K::Modified || kind == K::Removed))
            first = kind;
        else if (first == K::Created && kind == K::Removed)
            changes_.erase(it);
        else if (first == K::Modified && kind == K::Removed)
            first = K::Removed;
        else if (first == K::Removed && kind == K::Created)
            second = K::Created;
    } else if (first == K::Removed && second == K::Created && kind == K::Removed) {
        second = K::None;
    }
}

void ChartEnginesManager::endBatch()
{
    std::vector<Mesh*> removed, modified, added;
    auto file = [&](Mesh* chart, ChangeKind kind) {
        if (kind == ChangeKind::Created)
            added.push_back(chart);
        else if (kind == ChangeKind::Modified)
            modified.push_back(chart);
        else if (kind == ChangeKind::Removed)
            removed.push_back(chart);
    };
    for (const auto& [chart, slots] : changes_) {
        file(chart, slots.first);
        file(chart, slots.second);
    }
    ChangeMap fresh = newChangeMap();
    changes_.swap(fresh);
    recording_ = false;
    notifyChartsChanged(removed, modified, added);
}

} // namespace mesh
