#pragma once
// The instance layers of a paint document: which layers are models, which
// instances are broken (their model is gone) or recursive (they lie inside
// what they draw, directly or through other instances), and the chain of a
// recursive instance. Rebuilt, never patched, when the document's layer
// structure hash changes.
//
// The analysis keeps uids, not pointers: the layers it reports are looked up
// in the document's uid index when asked for, so nothing it holds can outlive
// a layer that was deleted meanwhile.

#include "paintdata/DataValueTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Zdk {
class UidIndex;
}

namespace Zdk::PaintData {

class DataDocument;
class DataLayerBase;
class DataLayerInstance;
class DataObjectBase;

class InstancesInfo
{
public:
    enum class InstanceState : std::uint32_t
    {
        Ok = 0,
        Cyclic = 1,
        Broken = 2,
    };

    class CallGraph;

    InstancesInfo();
    ~InstancesInfo();
    InstancesInfo(InstancesInfo&&) noexcept;
    InstancesInfo& operator=(InstancesInfo&&) noexcept;

    // Rebuilds when the structure hash changed; true when it did.
    bool update(const DataDocument& document);
    std::uint64_t structureHash() const { return m_structureHash; }

    InstanceState instanceState(const DataLayerBase& layer) const;
    // Some instance names this layer, whether or not it exists.
    bool isModel(const DataLayerBase& layer) const;

    // Uids of the instances that use the model, in registration order.
    std::vector<DataUid> instancesOf(DataUid model) const;
    // Every registered instance, in document order.
    std::vector<DataUid> instances() const;
    // The models met in the document, in order of first reference.
    std::vector<DataUid> foundModels() const;
    // For an instance in a cycle: pairs (instance, its model) starting with the
    // instance, each followed by the instance lying inside its model; empty otherwise.
    std::vector<std::pair<DataUid, DataUid>> cycleOf(DataUid instance) const;

    // The same, with the layers looked up in index; uids that no longer name
    // a layer of the expected class are passed over.
    void forEachInstanceOf(const DataLayerBase& layer, const UidIndex& index,
                           const std::function<void(DataLayerInstance&)>& callback) const;
    void forEachInstance(const UidIndex& index, const std::function<void(DataLayerInstance&)>& callback) const;
    void forEachModel(const UidIndex& index, const std::function<void(DataLayerBase&)>& callback) const;
    void forEachInCycle(const DataLayerInstance& instance, const UidIndex& index,
                        const std::function<void(DataLayerInstance&, DataLayerBase&)>& callback) const;

    // Whether a change of this member of this object can change the graph.
    static bool isRelevantChange(const DataObjectBase& object, const char* memberName);

private:
    std::unique_ptr<CallGraph> m_graph;
    std::uint64_t m_structureHash = 0;
};

} // namespace Zdk::PaintData
