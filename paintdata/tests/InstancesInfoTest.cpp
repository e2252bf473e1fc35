// The layer instance analysis: models, broken and recursive instances, cycle
// chains, and when the structure hash asks for a rebuild.

#include "paintdata/DataDocuments.h"
#include "paintdata/DataLayers.h"
#include "paintdata/model/InstancesInfo.h"
#include "paintdata/model/UidIndex.h"

#include <gmock/gmock.h>

namespace Zdk::PaintData {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using State = InstancesInfo::InstanceState;

class InstancesInfoTest : public ::testing::Test
{
protected:
    InstancesInfoTest()
    {
        auto* material = new DataMaterial;
        material->uid = nextUid++;
        auto* materialStack = new DataMaterialStack;
        materialStack->uid = nextUid++;
        materialStack->stack.reset(new DataStackLayers);
        materialStack->stack->uid = nextUid++;
        material->stacks.push_back(materialStack);
        document.materials.push_back(material);
        document.uid = nextUid++;
    }

    DataStackLayers& top() { return *document.materials[0].stacks[0].stack; }

    DataLayerGroup& addGroup(DataStackLayers& stack)
    {
        auto* group = new DataLayerGroup;
        group->uid = nextUid++;
        group->subStack.reset(new DataStackLayers);
        group->subStack->uid = nextUid++;
        stack.items.push_back(group);
        return *group;
    }

    DataLayerInstance& addInstance(DataStackLayers& stack, DataUid model)
    {
        auto* instance = new DataLayerInstance;
        instance->uid = nextUid++;
        instance->model.uid = model;
        stack.items.push_back(instance);
        return *instance;
    }

    DataLayerColor& addColor(DataStackLayers& stack)
    {
        auto* layer = new DataLayerColor;
        layer->uid = nextUid++;
        stack.items.push_back(layer);
        return *layer;
    }

    UidIndex& index()
    {
        m_index = UidIndex();
        m_index.registerTree(&document);
        return m_index;
    }

    DataUid nextUid = 100;
    DataDocument document;
    InstancesInfo info;

private:
    UidIndex m_index;
};

TEST_F(InstancesInfoTest, DocumentWithoutInstancesNeverRebuilds)
{
    DataLayerColor& color = addColor(top());
    addGroup(top());
    EXPECT_FALSE(info.update(document));
    EXPECT_EQ(info.structureHash(), 0u);
    EXPECT_EQ(info.instanceState(color), State::Ok);
    EXPECT_THAT(info.instances(), IsEmpty());
}

TEST_F(InstancesInfoTest, InstanceInsideItsOwnFolderIsACycleOfOne)
{
    DataLayerGroup& folder = addGroup(top());
    DataLayerInstance& instance = addInstance(*folder.subStack, folder.uid);
    EXPECT_TRUE(info.update(document));
    EXPECT_EQ(info.instanceState(instance), State::Cyclic);
    EXPECT_TRUE(info.isModel(folder));

    std::vector<std::pair<DataUid, DataUid>> reported;
    info.forEachInCycle(instance, index(), [&](DataLayerInstance& i, DataLayerBase& m) {
        reported.emplace_back(i.uid, m.uid);
    });
    EXPECT_THAT(reported, ElementsAre(std::make_pair(instance.uid, folder.uid)));

    DataLayerInstance& self = addInstance(top(), 0);
    self.model.uid = self.uid; // names itself
    info.update(document);
    EXPECT_EQ(info.instanceState(self), State::Cyclic);
}

TEST_F(InstancesInfoTest, CrossInstancesShareOneCycleAndReportTheirChain)
{
    DataLayerGroup& a = addGroup(top());
    DataLayerGroup& b = addGroup(top());
    DataLayerInstance& ofB = addInstance(*a.subStack, b.uid);
    DataLayerInstance& ofA = addInstance(*b.subStack, a.uid);
    DataLayerInstance& outside = addInstance(top(), a.uid);
    info.update(document);
    EXPECT_EQ(info.instanceState(ofB), State::Cyclic);
    EXPECT_EQ(info.instanceState(ofA), State::Cyclic);
    EXPECT_EQ(info.instanceState(outside), State::Ok);
    EXPECT_THAT(info.cycleOf(ofB.uid), ElementsAre(std::make_pair(ofB.uid, b.uid), std::make_pair(ofA.uid, a.uid)));
    EXPECT_THAT(info.cycleOf(outside.uid), IsEmpty());
    EXPECT_THAT(info.instancesOf(a.uid), ElementsAre(ofA.uid, outside.uid));
}

TEST_F(InstancesInfoTest, BrokenInstancesRecoverWhenTheirModelExists)
{
    DataLayerColor& color = addColor(top());
    DataLayerInstance& instance = addInstance(top(), 99999);
    EXPECT_TRUE(info.update(document));
    EXPECT_EQ(info.instanceState(instance), State::Broken);
    EXPECT_THAT(info.foundModels(), IsEmpty());

    instance.model.uid = color.uid;
    EXPECT_TRUE(info.update(document));
    EXPECT_EQ(info.instanceState(instance), State::Ok);
    std::vector<DataUid> models;
    info.forEachModel(index(), [&](DataLayerBase& layer) { models.push_back(layer.uid); });
    EXPECT_THAT(models, ElementsAre(color.uid));

    color.label = "renamed";
    color.enabled = !color.enabled;
    EXPECT_FALSE(info.update(document)) << "members outside the structure do not count";

    top().items.erase(1);
    EXPECT_TRUE(info.update(document));
    EXPECT_EQ(info.structureHash(), 0u);
    EXPECT_THAT(info.instances(), IsEmpty());
}

TEST_F(InstancesInfoTest, ReportedLayersAreLookedUpAndNeverDangle)
{
    DataLayerColor& color = addColor(top());
    const DataUid instanceUid = addInstance(top(), color.uid).uid;
    info.update(document);
    top().items.erase(1); // the instance is gone, the analysis not yet refreshed
    int calls = 0;
    info.forEachInstance(index(), [&](DataLayerInstance&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_THAT(info.instances(), ElementsAre(instanceUid));
}

TEST_F(InstancesInfoTest, RelevantChangesAreInstanceModelsAndLayerLists)
{
    DataLayerInstance instance;
    DataStackLayers stack;
    DataLayerGroup group;
    EXPECT_FALSE(InstancesInfo::isRelevantChange(instance, "label"));
    EXPECT_TRUE(InstancesInfo::isRelevantChange(instance, "model"));
    EXPECT_FALSE(InstancesInfo::isRelevantChange(instance, nullptr));
    EXPECT_TRUE(InstancesInfo::isRelevantChange(stack, "anything"));
    EXPECT_FALSE(InstancesInfo::isRelevantChange(group, "subStack"));
}

} // namespace
} // namespace Zdk::PaintData
