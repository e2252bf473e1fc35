// The dependency graph of a material stack and the reference info of its
// layers and actions.

#include "paintdata/DataActions.h"
#include "paintdata/DataDocuments.h"
#include "paintdata/DataLayers.h"
#include "paintdata/DataSources.h"
#include "paintdata/model/DataGraph.h"
#include "paintdata/model/InstancesInfo.h"
#include "paintdata/model/ReferencesInfo.h"

#include <gmock/gmock.h>

#include <sstream>

namespace Zdk::PaintData {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Edge = std::pair<DataUid, DataUid>;

class StackDependenciesTest : public ::testing::Test
{
protected:
    StackDependenciesTest()
    {
        auto* material = new DataMaterial;
        material->uid = next++;
        materialStack = new DataMaterialStack;
        materialStack->uid = next++;
        materialStack->stack.reset(new DataStackLayers);
        materialStack->stack->uid = next++;
        material->stacks.push_back(materialStack);
        document.materials.push_back(material);
    }

    template<class T>
    T* make()
    {
        auto* object = new T;
        object->uid = next++;
        return object;
    }

    DataLayerColor& addPaintLayer(DataStackLayers& stack)
    {
        auto* layer = make<DataLayerColor>();
        layer->actions.reset(make<DataStackActions>());
        stack.items.push_back(layer);
        return *layer;
    }

    DataActionFill& addFill(DataStackActions& actions, DataUid referenced = ~0ull)
    {
        auto* fill = make<DataActionFill>();
        if (referenced != ~0ull) {
            auto* source = make<DataSourceReference>();
            source->reference.reset(make<DataReference>());
            source->reference->source.uid = referenced;
            fill->sources.push_back(source);
        }
        actions.items.push_back(fill);
        return *fill;
    }

    DataActionAnchor& addAnchor(DataStackActions& actions)
    {
        auto* anchor = make<DataActionAnchor>();
        actions.items.push_back(anchor);
        return *anchor;
    }

    DataGraph build()
    {
        instances.update(document);
        return buildDataGraph(*materialStack, instances);
    }

    DataUid next = 1;
    DataDocument document;
    DataMaterialStack* materialStack = nullptr;
    InstancesInfo instances;
};

TEST_F(StackDependenciesTest, LayersChainThroughTheirActionsFromTheTop)
{
    DataLayerColor& l1 = addPaintLayer(*materialStack->stack);
    DataActionFill& f1 = addFill(*l1.actions);
    DataLayerColor& l2 = addPaintLayer(*materialStack->stack);
    DataActionFill& f2 = addFill(*l2.actions);
    const DataGraph graph = build();
    EXPECT_THAT(graphEdges(graph), ::testing::UnorderedElementsAre(Edge(materialStack->uid, l2.uid), Edge(l2.uid, f2.uid),
                                                                 Edge(f2.uid, l1.uid), Edge(l1.uid, f1.uid)));
    EXPECT_EQ(graphRootUid(graph), materialStack->uid);
}

TEST_F(StackDependenciesTest, EmptyStackHasNoNodes)
{
    const DataGraph graph = build();
    EXPECT_THAT(graphEdges(graph), IsEmpty());
    EXPECT_FALSE(canDependOn(materialStack->uid, materialStack->uid, *graph));
    std::ostringstream text;
    writeDataGraph(text, graph);
    EXPECT_EQ(text.str(), "digraph data {\n}\n");
    EXPECT_FALSE(canDependOn(*materialStack, *materialStack, DataGraph()));
}

TEST_F(StackDependenciesTest, ReferencesMayNotCloseCycles)
{
    DataLayerColor& layer = addPaintLayer(*materialStack->stack);
    DataActionAnchor& anchor = addAnchor(*layer.actions);
    DataActionFill& reader = addFill(*layer.actions, anchor.uid);
    DataActionFill& plain = addFill(*layer.actions);
    DataGraph graph = build();
    EXPECT_THAT(graphAnchors(graph), ElementsAre(anchor.uid));
    EXPECT_FALSE(canDependOn(anchor, reader, graph)) << "the reader already depends on the anchor";
    EXPECT_FALSE(canDependOn(anchor, anchor, graph));
    EXPECT_TRUE(tryAddDependency(plain, anchor, graph));
    EXPECT_FALSE(tryAddDependency(anchor, plain, graph));

    std::ostringstream text;
    writeDataGraph(text, graph);
    const std::string written = text.str();
    EXPECT_THAT(written, ::testing::StartsWith("digraph data {\n "));
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), static_cast<long>(graphEdges(graph).size() + 2));
}

TEST_F(StackDependenciesTest, InstancedLayersKeepTheirAnchorsToThemselves)
{
    auto* folder = make<DataLayerGroup>();
    folder->subStack.reset(make<DataStackLayers>());
    materialStack->stack->items.push_back(folder);
    DataLayerColor& inside = addPaintLayer(*folder->subStack);
    DataActionAnchor& innerAnchor = addAnchor(*inside.actions);
    DataActionFill& innerFill = addFill(*inside.actions);
    auto* instance = make<DataLayerInstance>();
    instance->model.uid = folder->uid;
    materialStack->stack->items.push_back(instance);
    DataLayerColor& outside = addPaintLayer(*materialStack->stack);
    DataActionAnchor& outerAnchor = addAnchor(*outside.actions);
    DataActionFill& outerFill = addFill(*outside.actions); // reads only what lies below it

    const DataGraph graph = build();
    EXPECT_FALSE(canDependOn(outerFill, innerAnchor, graph));
    EXPECT_FALSE(canDependOn(innerFill, outerAnchor, graph));
    EXPECT_THAT(referenceableAnchors(innerFill, graph), ElementsAre(innerAnchor.uid));
    EXPECT_THAT(referenceableAnchors(outerFill, graph), ElementsAre(outerAnchor.uid));
}

TEST_F(StackDependenciesTest, ReferenceInfoSeparatesOutgoingIncomingAndUnresolved)
{
    DataLayerColor& layer = addPaintLayer(*materialStack->stack);
    auto* group = make<DataActionGroup>();
    group->subStack.reset(make<DataStackActions>());
    DataActionAnchor& anchor = addAnchor(*group->subStack);
    addFill(*group->subStack, anchor.uid);
    layer.actions->items.push_back(group);
    DataLayerColor& other = addPaintLayer(*materialStack->stack);
    DataActionFill& outsideReader = addFill(*other.actions, anchor.uid);
    DataActionFill& dangling = addFill(*other.actions, 0);
    DataActionFill& elsewhere = addFill(*other.actions, 123456);

    ReferencesInfoCache cache;
    const ReferencesInfo info = referencesInfo(static_cast<DataActionBase&>(*group), *materialStack, cache);
    EXPECT_THAT(info.outgoing, IsEmpty());
    ASSERT_EQ(info.incoming.size(), 2u);
    EXPECT_EQ(info.incoming[0], static_cast<DataSourceReference&>(outsideReader.sources[0]).reference.get());
    EXPECT_THAT(info.unresolved, ElementsAre(static_cast<DataSourceReference&>(dangling.sources[0]).reference.get()));
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->stackUid, materialStack->uid);

    const ReferencesInfo alone = referencesInfo(static_cast<DataLayerBase&>(other));
    EXPECT_THAT(alone.outgoing, ElementsAre(static_cast<DataSourceReference&>(elsewhere.sources[0]).reference.get(),
                                            static_cast<DataSourceReference&>(outsideReader.sources[0]).reference.get()));
    EXPECT_THAT(alone.unresolved, ElementsAre(static_cast<DataSourceReference&>(dangling.sources[0]).reference.get()));

    // Layers from the last to the first, actions from the last to the first.
    const auto all = collectReferences(*materialStack);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], alone.outgoing[0]);
    EXPECT_EQ(all[3]->source.uid, anchor.uid);
}

} // namespace
} // namespace Zdk::PaintData
