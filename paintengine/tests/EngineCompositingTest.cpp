#include "paintengine/graph/EngineActionAnchor.h"
#include "paintengine/graph/EngineReference.h"
#include "paintengine/tests/EngineTestWorld.h"

#include "paintdata/DataActions.h"
#include "paintdata/DataSources.h"

#include <QString>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zdk::PaintEngine::Testing {
namespace {

using PaintData::DataObjectBase;

std::vector<std::string> g_messages;

void captureMessages(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages.push_back(text.toStdString());
}

class EngineCompositingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        previousHandler_ = qInstallMessageHandler(captureMessages);
    }
    void TearDown() override { qInstallMessageHandler(previousHandler_); }

    EngineStackLayers& stackOf(std::vector<EngineCompositingBase*> children, EngineObjectBase* owner = nullptr)
    {
        EngineStackLayers& s =
            world.make<EngineStackLayers>(owner ? owner : world.stack.get(), &world.data<DataObjectBase>());
        pendingChildren_ = std::move(children);
        return s;
    }
    EngineReference& reference(EngineCompositingBase& host, EngineCompositingBase* source, std::string name = "ref")
    {
        auto& d = world.data<PaintData::DataReference>();
        d.source.uid = source ? source->dataId() : 0;
        d.sourceLabel = std::move(name);
        return world.make<EngineReference>(&host, &d);
    }

    EngineTestWorld world;
    QtMessageHandler previousHandler_ = nullptr;
    std::vector<EngineCompositingBase*> pendingChildren_;
};

TEST_F(EngineCompositingTest, ABranchOnAChildMakesTheBranchOnEveryAncestor)
{
    EngineStackLayers& stack = world.make<EngineStackLayers>(world.stack.get(), &world.data<DataObjectBase>());
    TestLayer& bottom = world.layer(&stack);
    TestLayer& top = world.layer(&stack);
    stack.setChildren({&bottom, &top});
    EXPECT_EQ(top.compositingParent(), &stack);
    EXPECT_EQ(top.depth(), 1u);
    EXPECT_EQ(top.materialStack(), world.stack.get());

    auto& branch = top.branch(0x80);
    EXPECT_NE(stack.findBranch(0x80), nullptr);
    EXPECT_EQ(&top.dagBranch(0x80), &branch);
    // The stack chains its children: its output reads the top layer's node,
    // which reads the bottom layer's node through the zezuros.
    EXPECT_EQ(stack.dagZezuros(0x80).second->resolve(), &top.node(0x80));
    EXPECT_EQ(top.node(0x80).input(0).sourceNode(), &bottom.node(0x80));
    EXPECT_EQ(bottom.node(0x80).input(0).sourceNode(), nullptr);
}

TEST_F(EngineCompositingTest, NotificationsGatherAndFlushIntoEveryBranchOnce)
{
    TestLayer& layer = world.layer();
    layer.branch(0x80);
    layer.branch(0x1);
    auto& member = world.make<EngineObjectHollow>(&layer, &world.data<DataObjectBase>());
    world.update();
    world.document->takeSubtreeChanged();

    member.postToDocument(EngineMemberRef({std::uint64_t(std::uint32_t(-1)), 0x8}, &member));
    EXPECT_EQ(layer.pending().channelMask, 0x8u);
    EXPECT_FALSE(world.stack->subtreeChanged()); // level -1 flags nobody
    layer.flushPending(&world.context);
    EXPECT_EQ(layer.branch(0x1).updates, 0);

    CommitPushDirty::post(member);
    EXPECT_EQ(layer.pending().levelMask, 0);
    EXPECT_TRUE(world.stack->subtreeChanged());
    layer.flushPending(&world.context);
    EXPECT_TRUE(layer.pending().isNone());
    EXPECT_EQ(layer.pending().channelMask, 0u);
    EXPECT_EQ(layer.branch(0x1).updates, 1);
    EXPECT_EQ(layer.branch(0x80).updates, 1);
    // The change marked both channel nodes dirty and queued them once.
    EXPECT_TRUE(layer.node(0x1).isQueued());
    EXPECT_TRUE(layer.node(0x80).dirtyBits() & EngineDagNodeBase::NodeDirty);
}

TEST_F(EngineCompositingTest, ReferenceLoopsAreRefused)
{
    EngineStackLayers& stack = world.make<EngineStackLayers>(world.stack.get(), &world.data<DataObjectBase>());
    TestLayer& lower = world.layer(&stack);
    TestLayer& upper = world.layer(&stack);
    stack.setChildren({&lower, &upper});
    TestLayer& child = world.layer(&upper);

    const struct {
        const char* name;
        EngineCompositingBase* host;
        EngineCompositingBase* source;
        bool allowed;
    } cases[] = {
        {"itself", &upper, &upper, false},
        {"an ancestor of the host", &child, &upper, false},
        {"a descendant of the host", &upper, &child, true},
        {"a lower sibling", &upper, &lower, true},
        {"a higher sibling", &lower, &upper, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EngineReference::canConnect(c.source, c.host), c.allowed) << c.name;
}

TEST_F(EngineCompositingTest, TheLoopSearchFollowsWhatReadsTheHost)
{
    // Two stacks side by side: nothing decides by position.
    EngineStackLayers& first = world.make<EngineStackLayers>(world.stack.get(), &world.data<DataObjectBase>());
    EngineStackLayers& second = world.make<EngineStackLayers>(world.stack.get(), &world.data<DataObjectBase>());
    TestLayer& a = world.layer(&first);
    TestLayer& b = world.layer(&second);
    first.setChildren({&a});
    second.setChildren({&b});

    EngineReference& bReadsA = reference(b, &a, "a");
    bReadsA.connectChannels(0x80);
    ASSERT_TRUE(bReadsA.isConnectedMode()) << (g_messages.empty() ? "" : g_messages.back());
    EXPECT_EQ(bReadsA.channelNode(0x80), &a.node(0x80));

    EngineReference& aReadsB = reference(a, &b, "b");
    aReadsB.connectChannels(0x80);
    EXPECT_FALSE(aReadsB.isConnectedMode());
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find("Reference source 'b' cannot be connected: loopback creation."), std::string::npos)
        << g_messages[0];
    EXPECT_EQ(aReadsB.channelNode(0x80), nullptr);
}

TEST_F(EngineCompositingTest, PerChannelReferencesConnectTheRequestedChannelsOnly)
{
    TestLayer& source = world.layer();
    TestLayer& host = world.layer();
    // A reference without identity attempts nothing.
    EngineReference& none = reference(host, nullptr);
    none.connectChannels(0x80);
    EXPECT_FALSE(none.connectAttempted());
    EXPECT_TRUE(g_messages.empty());

    EngineReference& ref = reference(host, &source);
    ref.channelZezuro(0x80000000);
    ref.connectChannels(0x80 | 0x80000000 | (std::uint64_t(1) << 48));
    EXPECT_EQ(ref.contextMode(), 2); // a layer's content is read per channel
    EXPECT_EQ(ref.channelNode(0x80), &source.node(0x80));
    EXPECT_EQ(ref.channelSlot(0x80000000)->source(), nullptr); // bit 31 is no channel
    EXPECT_EQ(ref.channelSlot(std::uint64_t(1) << 48), nullptr);
    EngineDagZezuro* slot5 = &ref.channelZezuro(0x30); // the highest bit picks the slot
    EXPECT_EQ(slot5, ref.channelSlot(0x20));
}

TEST_F(EngineCompositingTest, AChannelTheSourceStackLacksIsReported)
{
    TestLayer& source = world.layer();
    TestLayer& host = world.layer();
    auto& d = world.data<PaintData::DataReference>();
    d.source.uid = source.dataId();
    d.sourceLabel = "src";
    PaintData::DataReferenceBinding binding;
    binding.output = PaintData::DataChannelType(0x2);
    binding.source = PaintData::DataChannelType(0x8);
    d.bindings.push_back(binding);
    EngineReference& ref = world.make<EngineReference>(&host, &d);
    EXPECT_EQ(ref.mapChannelKey(0x2), 0x8u);
    EXPECT_EQ(ref.mapChannelKey(0x4), 0x4u);
    ref.connectChannels(0x2);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find("Reference source 'src': channel 0x8 not defined."), std::string::npos)
        << g_messages[0];
    EXPECT_EQ(ref.channelSlot(0x2)->source(), nullptr);
}

TEST_F(EngineCompositingTest, ASourceEventAfterAnAttemptInvalidatesTheHost)
{
    TestLayer& host = world.layer();
    auto& sourceData = world.data<DataObjectBase>();
    auto& d = world.data<PaintData::DataReference>();
    d.source.uid = sourceData.uid;
    d.sourceLabel = "late";
    EngineReference& ref = world.make<EngineReference>(&host, &d);
    ref.connectChannels(0x80);
    ASSERT_EQ(g_messages.size(), 1u);
    EXPECT_NE(g_messages[0].find("Reference source 'late' not found."), std::string::npos);
    EXPECT_TRUE(host.pending().isNone());

    TestLayer& source = world.make<TestLayer>(world.stack.get(), &sourceData);
    EXPECT_EQ(ref.sourceCompositing(), &source);
    EXPECT_EQ(host.pending().levelMask, 0); // the whole host changed
    ref.connectChannels(0x80);
    EXPECT_EQ(ref.channelNode(0x80), &source.node(0x80));
}

TEST_F(EngineCompositingTest, AnAnchorExposesWhatLiesBelowIt)
{
    EngineStackLayers& stack = world.make<EngineStackLayers>(world.stack.get(), &world.data<DataObjectBase>());
    TestLayer& below = world.layer(&stack);
    auto& anchorData = world.data<PaintData::DataActionAnchor>();
    for (bool enabled : {true, false}) {
        anchorData.enabled = enabled;
        anchorData.channelTypes = 0x80;
        EngineActionAnchor& anchor = world.make<EngineActionAnchor>(&stack, &anchorData);
        stack.setChildren({&below, &anchor});
        for (std::uint64_t key : {0x80ull, 0x1ull}) {
            auto [input, output] = anchor.dagZezuros(key);
            EXPECT_EQ(output->resolve(), &below.node(key)) << enabled << " " << key;
            EXPECT_EQ(input->resolve(), output->resolve());
        }
        stack.setChildren({&below});
    }
    // An anchor at the bottom exposes the stack's own input.
    EngineActionAnchor& bottom = world.make<EngineActionAnchor>(&stack, &world.data<PaintData::DataActionAnchor>());
    stack.setChildren({&bottom, &below});
    EXPECT_EQ(bottom.dagZezuros(0x80).second->resolve(), stack.dagZezuros(0x80).first->resolve());
}

} // namespace
} // namespace Zdk::PaintEngine::Testing
