#pragma once
// A material stack as a directed graph of data-object uids (A -> B: A depends
// on B), built from its layers, actions, anchors and references. It tells
// whether an object may take a dependency without closing a cycle or leaving
// its instanced layer, and which anchors an object may reference.

#include "paintdata/DataValueTypes.h"

#include <boost/container/small_vector.hpp>
#include <boost/unordered_map.hpp>

#include <cstdint>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace Zdk::PaintData {

class DataMaterialStack;
class DataObjectBase;
class InstancesInfo;

struct DataGraphNode
{
    boost::container::small_vector<std::uint32_t, 4> edges;
    DataUid uid = 0;
    // The innermost instanced layer around the object; 0 for none.
    DataUid scope = 0;
};

struct DataGraph_
{
    std::vector<DataGraphNode> nodes;
    boost::unordered_map<DataUid, std::uint32_t> index;
    DataUid rootUid = 0;
    boost::container::small_vector<DataUid, 10> anchors;
};

// The owning handle of one graph; empty when default-constructed.
using DataGraph = std::unique_ptr<DataGraph_>;

DataGraph buildDataGraph(const DataMaterialStack& stack, const InstancesInfo& instances, std::size_t expected = 1000);
// Creates missing nodes; a non-zero scope is given to the target node.
void addGraphEdge(DataGraph_& graph, DataUid from, DataUid to, DataUid scope);
// False unless both are nodes of one scope and to does not already reach from.
bool canDependOn(DataUid from, DataUid to, const DataGraph_& graph);
bool canDependOn(const DataObjectBase& a, const DataObjectBase& b, const DataGraph& graph);
// Adds a -> b when canDependOn allows it.
bool tryAddDependency(const DataObjectBase& a, const DataObjectBase& b, DataGraph& graph);
std::vector<DataUid> graphAnchors(const DataGraph& graph);
std::vector<DataUid> referenceableAnchors(const DataObjectBase& object, const DataGraph& graph);
DataUid graphRootUid(const DataGraph& graph);
// Sorted by from-uid, then to-uid; duplicates kept.
std::vector<std::pair<DataUid, DataUid>> graphEdges(const DataGraph& graph);
// Graphviz text of the edges.
std::ostream& writeDataGraph(std::ostream& out, const DataGraph& graph);

} // namespace Zdk::PaintData
