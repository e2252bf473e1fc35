#include "paintdata/model/DataGraph.h"

#include "paintdata/DataActions.h"
#include "paintdata/DataDocuments.h"
#include "paintdata/DataLayers.h"
#include "paintdata/DataSources.h"
#include "paintdata/model/InstancesInfo.h"

#include <algorithm>

namespace Zdk::PaintData {

namespace {

struct LayerChainEnds
{
    DataUid maskEnd = 0;
    DataUid contentEnd = 0;
    std::uint8_t phase = 0;
};

class DataGraphBuilder
{
public:
    DataGraphBuilder(DataGraph_& graph, const InstancesInfo& instances, std::size_t expected)
        : m_graph(graph), m_instances(instances)
    {
        m_layerEnds.reserve(expected);
    }

    void build(const DataMaterialStack& stack)
    {
        m_path.push_back(stack.uid);
        if (stack.stack)
            walkLayerList(*stack.stack);
        m_path.pop_back();
    }

private:
    DataUid current() const { return m_path.back(); }
    void replaceCurrent(DataUid uid) { m_path.back() = uid; }
    DataUid scope() const { return m_scopes.empty() ? 0 : m_scopes.back(); }

    void enterScope(const DataLayerBase& layer)
    {
        if (m_instances.isModel(layer))
            m_scopes.push_back(layer.uid);
    }

    void leaveScope(const DataLayerBase& layer)
    {
        if (!m_scopes.empty() && m_scopes.back() == layer.uid)
            m_scopes.pop_back();
    }

    void closeChain()
    {
        const DataUid end = current();
        m_path.pop_back();
        const auto it = m_layerEnds.find(current());
        if (it == m_layerEnds.end())
            return;
        (it->second.phase == 0 ? it->second.maskEnd : it->second.contentEnd) = end;
    }

    void walkLayerList(const DataStackLayers& list)
    {
        m_path.push_back(current());
        for (std::size_t i = list.items.size(); i-- > 0;) {
            const DataLayerBase& layer = list.items[i];
            enterScope(layer);

            // The previous layer's chains end where its mask and its content end.
            DataUid content = current();
            DataUid mask = current();
            for (auto it = m_layerEnds.find(current()); it != m_layerEnds.end();) {
                const DataUid own = it->first;
                const LayerChainEnds& ends = it->second;
                mask = ends.maskEnd == own ? 0 : ends.maskEnd;
                content = ends.contentEnd;
                if (ends.contentEnd == own)
                    break;
                it = m_layerEnds.find(ends.contentEnd);
            }
            if (content != 0)
                addGraphEdge(m_graph, content, layer.uid, 0);
            if (mask != 0 && mask != content)
                addGraphEdge(m_graph, mask, layer.uid, 0);

            replaceCurrent(layer.uid);
            m_layerEnds.try_emplace(layer.uid, LayerChainEnds{layer.uid, layer.uid, 0});
            walkActionStack(layer.maskActions.get());
            m_layerEnds[layer.uid].phase = 1;
            leaveScope(layer);

            const DataStackActions* actions = nullptr;
            if (const auto* group = dynamic_cast<const DataLayerGroup*>(&layer)) {
                enterScope(layer);
                if (group->subStack)
                    walkLayerList(*group->subStack);
                actions = group->actions.get();
            } else if (const auto* paint = dynamic_cast<const DataLayerPaintBase*>(&layer)) {
                enterScope(layer);
                actions = paint->actions.get();
            } else {
                continue;
            }
            walkActionStack(actions);
            leaveScope(layer);
        }
        closeChain();
    }

    void walkActionStack(const DataStackActions* stack)
    {
        if (!stack)
            return;
        m_path.push_back(current());
        for (std::size_t i = stack->items.size(); i-- > 0;) {
            const DataActionBase& action = stack->items[i];
            const DataUid s = scope();
            if (dynamic_cast<const DataActionAnchor*>(&action)) {
                addGraphEdge(m_graph, current(), action.uid, s);
                m_graph.anchors.push_back(action.uid);
                replaceCurrent(action.uid);
            } else if (const auto* fill = dynamic_cast<const DataActionFill*>(&action)) {
                addGraphEdge(m_graph, current(), action.uid, s);
                replaceCurrent(action.uid);
                for (const DataSourceBase& source : fill->sources)
                    visitSource(source);
            } else if (const auto* filter = dynamic_cast<const DataActionFilterProcedural*>(&action)) {
                addGraphEdge(m_graph, current(), action.uid, s);
                replaceCurrent(action.uid);
                if (filter->procedural)
                    visitProcedural(*filter->procedural);
            } else if (const auto* group = dynamic_cast<const DataActionGroup*>(&action)) {
                addGraphEdge(m_graph, current(), action.uid, 0);
                replaceCurrent(action.uid);
                walkActionStack(group->subStack.get());
            }
        }
        closeChain();
    }

    void visitProcedural(const DataProcedural& procedural)
    {
        for (const DataProceduralInputsSource& input : procedural.sourcesInputs) {
            if (input.source)
                visitSource(*input.source);
        }
    }

    void visitSource(const DataSourceBase& source)
    {
        if (const auto* reference = dynamic_cast<const DataSourceReference*>(&source)) {
            if (reference->reference && reference->reference->source.uid != 0)
                addGraphEdge(m_graph, current(), reference->reference->source.uid, 0);
        } else if (const auto* procedural = dynamic_cast<const DataSourceProcedural*>(&source)) {
            if (procedural->procedural)
                visitProcedural(*procedural->procedural);
        }
    }

    DataGraph_& m_graph;
    const InstancesInfo& m_instances;
    std::vector<DataUid> m_path;
    boost::unordered_map<DataUid, LayerChainEnds> m_layerEnds;
    boost::container::small_vector<DataUid, 32> m_scopes;
};

std::uint32_t nodeFor(DataGraph_& graph, DataUid uid, DataUid scope)
{
    const auto [it, inserted] = graph.index.emplace(uid, static_cast<std::uint32_t>(graph.nodes.size()));
    if (inserted)
        graph.nodes.push_back(DataGraphNode{{}, uid, scope});
    return it->second;
}

} // namespace

DataGraph buildDataGraph(const DataMaterialStack& stack, const InstancesInfo& instances, std::size_t expected)
{
    auto graph = std::make_unique<DataGraph_>();
    graph->rootUid = stack.uid;
    graph->nodes.reserve(expected);
    graph->index.reserve(expected);
    DataGraphBuilder(*graph, instances, expected).build(stack);
    return graph;
}

void addGraphEdge(DataGraph_& graph, DataUid from, DataUid to, DataUid scope)
{
    const std::uint32_t source = nodeFor(graph, from, 0);
    const bool existed = graph.index.find(to) != graph.index.end();
    const std::uint32_t target = nodeFor(graph, to, scope);
    if (existed && scope != 0)
        graph.nodes[target].scope = scope;
    graph.nodes[source].edges.push_back(target);
}

bool canDependOn(DataUid from, DataUid to, const DataGraph_& graph)
{
    const auto fromIt = graph.index.find(from);
    const auto toIt = graph.index.find(to);
    if (fromIt == graph.index.end() || toIt == graph.index.end())
        return false;
    if (graph.nodes[fromIt->second].scope != graph.nodes[toIt->second].scope)
        return false;
    std::vector<bool> visited(graph.nodes.size(), false);
    std::vector<std::uint32_t> stack;
    stack.reserve(graph.nodes.size());
    stack.push_back(toIt->second);
    while (!stack.empty()) {
        const std::uint32_t n = stack.back();
        stack.pop_back();
        if (n == fromIt->second)
            return false;
        visited[n] = true;
        for (const std::uint32_t target : graph.nodes[n].edges) {
            if (!visited[target])
                stack.push_back(target);
        }
    }
    return true;
}

bool canDependOn(const DataObjectBase& a, const DataObjectBase& b, const DataGraph& graph)
{
    return graph && canDependOn(a.uid, b.uid, *graph);
}

bool tryAddDependency(const DataObjectBase& a, const DataObjectBase& b, DataGraph& graph)
{
    if (!graph || !canDependOn(a.uid, b.uid, *graph))
        return false;
    addGraphEdge(*graph, a.uid, b.uid, 0);
    return true;
}

std::vector<DataUid> graphAnchors(const DataGraph& graph)
{
    return graph ? std::vector<DataUid>(graph->anchors.begin(), graph->anchors.end()) : std::vector<DataUid>();
}

std::vector<DataUid> referenceableAnchors(const DataObjectBase& object, const DataGraph& graph)
{
    std::vector<DataUid> result;
    if (!graph)
        return result;
    for (const DataUid anchor : graph->anchors) {
        if (canDependOn(object.uid, anchor, *graph))
            result.push_back(anchor);
    }
    return result;
}

DataUid graphRootUid(const DataGraph& graph)
{
    return graph ? graph->rootUid : 0;
}

std::vector<std::pair<DataUid, DataUid>> graphEdges(const DataGraph& graph)
{
    std::vector<std::pair<DataUid, DataUid>> edges;
    if (!graph)
        return edges;
    for (const DataGraphNode& node : graph->nodes) {
        for (const std::uint32_t target : node.edges)
            edges.emplace_back(node.uid, graph->nodes[target].uid);
    }
    std::sort(edges.begin(), edges.end());
    return edges;
}

std::ostream& writeDataGraph(std::ostream& out, const DataGraph& graph)
{
    out << "digraph data {\n";
    for (const auto& [from, to] : graphEdges(graph))
        out << ' ' << from << " -> " << to << '\n';
    out << "}\n";
    return out;
}

} // namespace Zdk::PaintData
