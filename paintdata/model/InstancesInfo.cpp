#include "paintdata/model/InstancesInfo.h"

#include "paintdata/DataDocuments.h"
#include "paintdata/DataLayers.h"
#include "paintdata/model/UidIndex.h"

#include <boost/container/small_vector.hpp>
#include <boost/unordered_map.hpp>
#include <boost/unordered_set.hpp>

#include <algorithm>
#include <cstring>
#include <deque>
#include <typeinfo>

namespace Zdk::PaintData {

class InstancesInfo::CallGraph
{
public:
    struct Node
    {
        boost::container::small_vector<std::uint32_t, 4> containers;
        std::uint32_t modelIndex = 0;
        DataUid instance = 0;
        std::int32_t cycleId = -1;
    };

    struct ModelEntry
    {
        boost::container::small_vector<std::uint32_t, 6> users;
        boost::container::small_vector<std::uint32_t, 4> contained;
        bool found = false;
        DataUid model = 0;
    };

    std::vector<Node> nodes;
    std::vector<ModelEntry> models;
    boost::unordered_map<DataUid, std::uint32_t> modelIndexByUid;
    boost::unordered_map<DataUid, std::uint32_t> nodeIndexByUid;

    void clear()
    {
        nodes.clear();
        models.clear();
        modelIndexByUid.clear();
        nodeIndexByUid.clear();
    }

    const Node* node(DataUid uid) const
    {
        const auto it = nodeIndexByUid.find(uid);
        return it == nodeIndexByUid.end() ? nullptr : &nodes[it->second];
    }

    void registerInstance(const DataLayerInstance& instance)
    {
        const auto n = static_cast<std::uint32_t>(nodes.size());
        nodes.push_back(Node{{}, 0, instance.uid, -1});
        nodeIndexByUid.emplace(instance.uid, n);
        const auto [it, inserted] =
            modelIndexByUid.emplace(instance.model.uid, static_cast<std::uint32_t>(models.size()));
        if (inserted)
            models.push_back(ModelEntry{{}, {}, false, instance.model.uid});
        nodes[n].modelIndex = it->second;
        models[it->second].users.push_back(n);
    }

    void findCycles();
    std::vector<std::uint32_t> cyclePath(std::uint32_t start) const;
};

namespace {

bool isExactly(const DataLayerBase& layer, const std::type_info& type)
{
    return typeid(layer) == type;
}

// Visits every layer of the document, groups before their content.
template<class Enter, class Leave>
void walkLayers(const DataStackLayers& stack, Enter& enter, Leave& leave)
{
    for (const DataLayerBase& layer : stack.items) {
        enter(layer);
        if (isExactly(layer, typeid(DataLayerGroup))) {
            const auto& group = static_cast<const DataLayerGroup&>(layer);
            if (group.subStack)
                walkLayers(*group.subStack, enter, leave);
        }
        leave(layer.uid);
    }
    leave(stack.uid);
}

template<class Enter, class Leave>
void walkDocument(const DataDocument& document, Enter enter, Leave leave)
{
    for (const DataMaterial& material : document.materials) {
        for (const DataMaterialStack& materialStack : material.stacks) {
            if (materialStack.stack)
                walkLayers(*materialStack.stack, enter, leave);
            leave(materialStack.uid);
        }
        leave(material.uid);
    }
    leave(document.uid);
}

std::uint64_t combine(std::uint64_t h, std::uint64_t k)
{
    constexpr std::uint64_t m = 0xC6A4A7935BD1E995ull;
    k *= m;
    k ^= k >> 47;
    k *= m;
    h ^= k;
    return h * m + 0xE6546B64ull;
}

std::uint64_t structureHashOf(const DataDocument& document)
{
    std::uint64_t h = 0;
    bool hasInstances = false;
    walkDocument(
        document,
        [&](const DataLayerBase& layer) {
            h = combine(h, layer.uid);
            if (isExactly(layer, typeid(DataLayerInstance))) {
                hasInstances = true;
                h = combine(h, static_cast<const DataLayerInstance&>(layer).model.uid);
            }
        },
        [](DataUid) {});
    return hasInstances ? h : 0;
}

} // namespace

void InstancesInfo::CallGraph::findCycles()
{
    const std::size_t count = nodes.size();
    std::vector<std::int32_t> index(count, -1), lowlink(count, -1);
    std::vector<bool> onStack(count, false);
    std::vector<std::uint32_t> stack;
    stack.reserve(count);
    std::int32_t counter = 0;
    std::int32_t nextCycleId = 0;

    std::function<void(std::uint32_t)> strongConnect = [&](std::uint32_t v) {
        index[v] = lowlink[v] = counter++;
        stack.push_back(v);
        onStack[v] = true;
        bool selfEdge = false;
        for (const std::uint32_t w : models[nodes[v].modelIndex].contained) {
            if (w == v)
                selfEdge = true;
            if (index[w] == -1) {
                strongConnect(w);
                lowlink[v] = std::min(lowlink[v], lowlink[w]);
            } else if (onStack[w]) {
                lowlink[v] = std::min(lowlink[v], index[w]);
            }
        }
        if (lowlink[v] != index[v])
            return;
        boost::container::small_vector<std::uint32_t, 10> component;
        std::uint32_t w = 0;
        do {
            w = stack.back();
            stack.pop_back();
            onStack[w] = false;
            component.push_back(w);
        } while (w != v);
        if (component.size() > 1 || selfEdge) {
            for (const std::uint32_t member : component)
                nodes[member].cycleId = nextCycleId;
            ++nextCycleId;
        }
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        if (index[i] == -1)
            strongConnect(i);
    }
}

std::vector<std::uint32_t> InstancesInfo::CallGraph::cyclePath(std::uint32_t start) const
{
    boost::unordered_map<std::uint32_t, std::uint32_t> parent;
    boost::unordered_set<std::uint32_t> visited;
    std::deque<std::uint32_t> queue{start};
    bool found = false;
    while (!queue.empty() && !found) {
        const std::uint32_t n = queue.front();
        queue.pop_front();
        visited.insert(n);
        for (const std::uint32_t w : models[nodes[n].modelIndex].contained) {
            if (nodes[w].cycleId != nodes[n].cycleId)
                continue;
            if (w == start) {
                parent.emplace(start, n);
                found = true;
                break;
            }
            if (visited.find(w) == visited.end()) {
                parent.emplace(w, n);
                queue.push_back(w);
            }
        }
    }
    std::vector<std::uint32_t> path;
    if (!found)
        return path;
    std::uint32_t b = start;
    do {
        b = parent.at(b);
        path.push_back(b);
    } while (b != start);
    return path;
}

InstancesInfo::InstancesInfo() : m_graph(std::make_unique<CallGraph>()) {}
InstancesInfo::~InstancesInfo() = default;
InstancesInfo::InstancesInfo(InstancesInfo&&) noexcept = default;
InstancesInfo& InstancesInfo::operator=(InstancesInfo&&) noexcept = default;

bool InstancesInfo::update(const DataDocument& document)
{
    const std::uint64_t hash = structureHashOf(document);
    if (hash == m_structureHash)
        return false;
    m_structureHash = hash;
    CallGraph& graph = *m_graph;
    graph.clear();

    walkDocument(
        document,
        [&graph](const DataLayerBase& layer) {
            if (isExactly(layer, typeid(DataLayerInstance)))
                graph.registerInstance(static_cast<const DataLayerInstance&>(layer));
        },
        [](DataUid) {});

    boost::container::small_vector<DataUid, 5> path;
    walkDocument(
        document,
        [&graph, &path](const DataLayerBase& layer) {
            const auto model = graph.modelIndexByUid.find(layer.uid);
            if (model != graph.modelIndexByUid.end()) {
                path.push_back(layer.uid);
                graph.models[model->second].found = true;
            }
            if (!isExactly(layer, typeid(DataLayerInstance)) || path.empty())
                return;
            const std::uint32_t n = graph.nodeIndexByUid.at(layer.uid);
            for (const DataUid u : path) {
                const std::uint32_t t = graph.modelIndexByUid.at(u);
                graph.models[t].contained.push_back(n);
                graph.nodes[n].containers.push_back(t);
            }
        },
        [&path](DataUid uid) {
            if (!path.empty() && path.back() == uid)
                path.pop_back();
        });

    graph.findCycles();
    return true;
}

InstancesInfo::InstanceState InstancesInfo::instanceState(const DataLayerBase& layer) const
{
    const CallGraph::Node* node = m_graph->node(layer.uid);
    if (!node)
        return InstanceState::Ok;
    if (node->cycleId != -1)
        return InstanceState::Cyclic;
    return m_graph->models[node->modelIndex].found ? InstanceState::Ok : InstanceState::Broken;
}

bool InstancesInfo::isModel(const DataLayerBase& layer) const
{
    return m_graph->modelIndexByUid.count(layer.uid) != 0;
}

std::vector<DataUid> InstancesInfo::instancesOf(DataUid model) const
{
    std::vector<DataUid> result;
    const auto it = m_graph->modelIndexByUid.find(model);
    if (it == m_graph->modelIndexByUid.end())
        return result;
    for (const std::uint32_t n : m_graph->models[it->second].users)
        result.push_back(m_graph->nodes[n].instance);
    return result;
}

std::vector<DataUid> InstancesInfo::instances() const
{
    std::vector<DataUid> result;
    for (const CallGraph::Node& node : m_graph->nodes)
        result.push_back(node.instance);
    return result;
}

std::vector<DataUid> InstancesInfo::foundModels() const
{
    std::vector<DataUid> result;
    for (const CallGraph::ModelEntry& entry : m_graph->models) {
        if (entry.found)
            result.push_back(entry.model);
    }
    return result;
}

std::vector<std::pair<DataUid, DataUid>> InstancesInfo::cycleOf(DataUid instance) const
{
    std::vector<std::pair<DataUid, DataUid>> result;
    const auto it = m_graph->nodeIndexByUid.find(instance);
    if (it == m_graph->nodeIndexByUid.end() || m_graph->nodes[it->second].cycleId == -1)
        return result;
    const std::vector<std::uint32_t> path = m_graph->cyclePath(it->second);
    for (auto n = path.rbegin(); n != path.rend(); ++n) {
        const CallGraph::Node& node = m_graph->nodes[*n];
        result.emplace_back(node.instance, m_graph->models[node.modelIndex].model);
    }
    return result;
}

namespace {

template<class T>
T* layerAs(const UidIndex& index, DataUid uid)
{
    return dynamic_cast<T*>(index.findObject(uid));
}

} // namespace

void InstancesInfo::forEachInstanceOf(const DataLayerBase& layer, const UidIndex& index,
                                      const std::function<void(DataLayerInstance&)>& callback) const
{
    for (const DataUid uid : instancesOf(layer.uid)) {
        if (auto* instance = layerAs<DataLayerInstance>(index, uid))
            callback(*instance);
    }
}

void InstancesInfo::forEachInstance(const UidIndex& index, const std::function<void(DataLayerInstance&)>& callback) const
{
    for (const DataUid uid : instances()) {
        if (auto* instance = layerAs<DataLayerInstance>(index, uid))
            callback(*instance);
    }
}

void InstancesInfo::forEachModel(const UidIndex& index, const std::function<void(DataLayerBase&)>& callback) const
{
    for (const DataUid uid : foundModels()) {
        if (auto* layer = layerAs<DataLayerBase>(index, uid))
            callback(*layer);
    }
}

void InstancesInfo::forEachInCycle(const DataLayerInstance& instance, const UidIndex& index,
                                   const std::function<void(DataLayerInstance&, DataLayerBase&)>& callback) const
{
    for (const auto& [instanceUid, modelUid] : cycleOf(instance.uid)) {
        auto* member = layerAs<DataLayerInstance>(index, instanceUid);
        auto* model = layerAs<DataLayerBase>(index, modelUid);
        if (member && model)
            callback(*member, *model);
    }
}

bool InstancesInfo::isRelevantChange(const DataObjectBase& object, const char* memberName)
{
    const TypeDescription* description = object.typeDescription();
    if (description == DataStackLayers::staticTypeDescription())
        return true;
    return description == DataLayerInstance::staticTypeDescription() && memberName
        && std::strcmp(memberName, "model") == 0;
}

} // namespace Zdk::PaintData
