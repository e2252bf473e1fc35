#include "paintdata/model/ReferencesInfo.h"

#include "paintdata/DataActions.h"
#include "paintdata/DataDocuments.h"
#include "paintdata/DataLayers.h"
#include "paintdata/DataSources.h"

#include <algorithm>

namespace Zdk::PaintData {

namespace {

struct ReferenceScan
{
    boost::container::small_vector<DataUid, 10> anchors;
    boost::container::small_vector<DataReference*, 10> references;

    void walkLayers(DataStackLayers& list)
    {
        for (std::size_t i = list.items.size(); i-- > 0;)
            walkLayer(list.items[i]);
    }

    void walkLayer(DataLayerBase& layer)
    {
        if (layer.maskActions)
            walkActions(*layer.maskActions);
        DataStackActions* actions = nullptr;
        if (auto* group = dynamic_cast<DataLayerGroup*>(&layer)) {
            if (group->subStack)
                walkLayers(*group->subStack);
            actions = group->actions.get();
        } else if (auto* paint = dynamic_cast<DataLayerPaintBase*>(&layer)) {
            actions = paint->actions.get();
        } else {
            return;
        }
        if (actions)
            walkActions(*actions);
    }

    void walkActions(DataStackActions& stack)
    {
        for (std::size_t i = stack.items.size(); i-- > 0;)
            walkAction(stack.items[i]);
    }

    void walkAction(DataActionBase& action)
    {
        if (dynamic_cast<DataActionAnchor*>(&action)) {
            anchors.push_back(action.uid);
        } else if (auto* fill = dynamic_cast<DataActionFill*>(&action)) {
            for (DataSourceBase& source : fill->sources)
                walkSource(source);
        } else if (auto* filter = dynamic_cast<DataActionFilterProcedural*>(&action)) {
            if (filter->procedural)
                walkProcedural(*filter->procedural);
        } else if (auto* group = dynamic_cast<DataActionGroup*>(&action)) {
            if (group->subStack)
                walkActions(*group->subStack);
        }
    }

    void walkProcedural(DataProcedural& procedural)
    {
        for (DataProceduralInputsSource& input : procedural.sourcesInputs) {
            if (input.source)
                walkSource(*input.source);
        }
    }

    void walkSource(DataSourceBase& source)
    {
        if (auto* reference = dynamic_cast<DataSourceReference*>(&source)) {
            if (reference->reference)
                references.push_back(reference->reference.get());
        } else if (auto* procedural = dynamic_cast<DataSourceProcedural*>(&source)) {
            if (procedural->procedural)
                walkProcedural(*procedural->procedural);
        }
    }
};

ReferencesInfo resolve(ReferenceScan& item, DataMaterialStack& stack, ReferencesInfoCache& cache)
{
    std::sort(item.anchors.begin(), item.anchors.end());
    if (!item.anchors.empty() && (!cache || cache->stackUid != stack.uid)) {
        ReferenceScan whole;
        if (stack.stack)
            whole.walkLayers(*stack.stack);
        if (!cache)
            cache = std::make_unique<ReferencesInfoState_>();
        cache->references = std::move(whole.references);
        cache->stackUid = stack.uid;
    }
    const auto inside = [&item](DataUid uid) {
        return std::binary_search(item.anchors.begin(), item.anchors.end(), uid);
    };

    ReferencesInfo info;
    for (DataReference* reference : item.references) {
        if (reference->source.uid == 0)
            info.unresolved.push_back(reference);
        else if (!inside(reference->source.uid))
            info.outgoing.push_back(reference);
    }
    if (cache) {
        info.unresolved.clear();
        for (DataReference* reference : cache->references) {
            if (reference->source.uid == 0)
                info.unresolved.push_back(reference);
            else if (inside(reference->source.uid))
                info.incoming.push_back(reference);
        }
    }
    return info;
}

template<class Item, class Walk>
ReferencesInfo infoOf(Item& item, DataMaterialStack& stack, ReferencesInfoCache& cache, Walk walk)
{
    ReferenceScan scan;
    walk(scan, item);
    return resolve(scan, stack, cache);
}

template<class Item>
ReferencesInfo infoAlone(Item& item)
{
    DataMaterialStack empty;
    ReferencesInfoCache cache;
    return referencesInfo(item, empty, cache);
}

} // namespace

ReferencesInfo referencesInfo(DataActionBase& action, DataMaterialStack& stack, ReferencesInfoCache& cache)
{
    return infoOf(action, stack, cache, [](ReferenceScan& scan, DataActionBase& a) { scan.walkAction(a); });
}

ReferencesInfo referencesInfo(DataLayerBase& layer, DataMaterialStack& stack, ReferencesInfoCache& cache)
{
    return infoOf(layer, stack, cache, [](ReferenceScan& scan, DataLayerBase& l) { scan.walkLayer(l); });
}

ReferencesInfo referencesInfo(DataStackActions& actions, DataMaterialStack& stack, ReferencesInfoCache& cache)
{
    return infoOf(actions, stack, cache, [](ReferenceScan& scan, DataStackActions& s) { scan.walkActions(s); });
}

ReferencesInfo referencesInfo(DataActionBase& action) { return infoAlone(action); }
ReferencesInfo referencesInfo(DataLayerBase& layer) { return infoAlone(layer); }
ReferencesInfo referencesInfo(DataStackActions& actions) { return infoAlone(actions); }

std::vector<DataReference*> collectReferences(DataLayerBase& layer)
{
    ReferenceScan scan;
    scan.walkLayer(layer);
    return {scan.references.begin(), scan.references.end()};
}

std::vector<DataReference*> collectReferences(DataMaterialStack& stack)
{
    return stack.stack ? collectReferences(*stack.stack) : std::vector<DataReference*>();
}

std::vector<DataReference*> collectReferences(DataStackLayers& layers)
{
    ReferenceScan scan;
    scan.walkLayers(layers);
    return {scan.references.begin(), scan.references.end()};
}

} // namespace Zdk::PaintData
