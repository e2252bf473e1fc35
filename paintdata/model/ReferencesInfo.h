#pragma once
// Which references cross the border of a layer, an action or an action stack:
// references inside it to anchors outside it, references elsewhere in the
// material stack to anchors inside it, and references that point nowhere.
// The lists point into the document and are valid while it is unchanged.

#include "paintdata/DataValueTypes.h"

#include <boost/container/small_vector.hpp>

#include <memory>
#include <vector>

namespace Zdk::PaintData {

class DataActionBase;
class DataLayerBase;
class DataMaterialStack;
class DataReference;
class DataStackActions;
class DataStackLayers;

struct ReferencesInfo
{
    std::vector<DataReference*> outgoing;
    std::vector<DataReference*> incoming;
    std::vector<DataReference*> unresolved;
};

// The cached reference list of one material stack.
struct ReferencesInfoState_
{
    boost::container::small_vector<DataReference*, 10> references;
    DataUid stackUid = 0;
};

// Holds at most one state; a caller keeps one only while it asks about items
// of one material stack whose references do not change in between.
using ReferencesInfoCache = std::unique_ptr<ReferencesInfoState_>;

ReferencesInfo referencesInfo(DataActionBase& action, DataMaterialStack& stack, ReferencesInfoCache& cache);
ReferencesInfo referencesInfo(DataLayerBase& layer, DataMaterialStack& stack, ReferencesInfoCache& cache);
ReferencesInfo referencesInfo(DataStackActions& actions, DataMaterialStack& stack, ReferencesInfoCache& cache);
// Against a material stack without layers and a cache of its own.
ReferencesInfo referencesInfo(DataActionBase& action);
ReferencesInfo referencesInfo(DataLayerBase& layer);
ReferencesInfo referencesInfo(DataStackActions& actions);

std::vector<DataReference*> collectReferences(DataLayerBase& layer);
std::vector<DataReference*> collectReferences(DataMaterialStack& stack);
std::vector<DataReference*> collectReferences(DataStackLayers& layers);

} // namespace Zdk::PaintData
