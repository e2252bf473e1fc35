#include "paintengine/graph/EngineObjectMembers.h"
#include "paintengine/tests/EngineTestWorld.h"

#include "paintdata/DataDocuments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Zdk::PaintEngine::Testing {
namespace {

using PaintData::DataChannel;
using PaintData::DataObjectBase;

std::vector<std::string> g_calls;

// Mirrors a channel and records which member reactions run, on which object.
class ChannelMirror : public EngineObjectBase {
public:
    struct Members : MembersBase<ChannelMirror, 4> {
        Members() : MembersBase(DataChannel::staticTypeDescription(), nullptr)
        {
            entry(2).before = [](ChannelMirror& o, const EngineMemberValue&) {
                g_calls.push_back(o.name + " before format " + std::to_string(int(o.channel().format)));
            };
            entry(2).after = [](ChannelMirror& o, const EngineMemberValue&) {
                g_calls.push_back(o.name + " after format " + std::to_string(int(o.channel().format)));
            };
            entry(0).apply = [](ChannelMirror& o, const EngineBuildContext&) { g_calls.push_back(o.name + " apply type"); };
        }
    };
    ChannelMirror(EngineObjectBase* owner, DataChannel* data, std::string name)
        : EngineObjectBase(owner, data), name(std::move(name))
    {
    }
    const EngineObjectBase::Members* members() const override
    {
        static const Members table;
        return &table;
    }
    void onDataChanged(const EngineObjectUpdate& update) override
    {
        g_calls.push_back(name + " data changed x" + std::to_string(update.changes.size()));
    }
    const DataChannel& channel() const { return static_cast<const DataChannel&>(*data()); }
    std::string name;
};

// Without a member table: learns of a whole update once.
class PlainMirror : public EngineObjectBase {
public:
    PlainMirror(EngineObjectBase* owner, DataObjectBase* data, std::string name)
        : EngineObjectBase(owner, data), name(std::move(name))
    {
    }
    void onDataChanged(const EngineObjectUpdate& update) override
    {
        g_calls.push_back(name + " data changed x" + std::to_string(update.changes.size()));
    }
    std::string name;
};

class EngineObjectBaseTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    EngineTestWorld world;
};

TEST_F(EngineObjectBaseTest, MemberChangesRunTheTablesOfPrimaryAndInstanceAroundTheMirrorCopy)
{
    DataChannel& mirrorData = world.data<DataChannel>();
    ChannelMirror& primary = world.make<ChannelMirror>(world.stack.get(), &mirrorData, "primary");
    EXPECT_EQ(g_calls, std::vector<std::string>{"primary apply type"});
    // A second mirror of the same data in an instancing context.
    auto instance = std::make_unique<ChannelMirror>(world.stack.get(), &mirrorData, "instance");
    instance->mixSalt(0x1234);
    ASSERT_NE(instance->key(), primary.key());
    world.registry.registerObject(*instance, world.context);
    EXPECT_EQ(world.registry.find(primary.key()), &primary);
    EXPECT_EQ(world.registry.find(instance->key()), instance.get());
    ASSERT_EQ(primary.instances().size(), 1u);

    g_calls.clear();
    DataChannel source;
    source.uid = mirrorData.uid;
    source.format = PaintData::DataChannelFormat(7);
    const EngineMemberChange changes[] = {{mirrorData.uid, DataChannel::staticTypeDescription(), 2},
                                          {mirrorData.uid, DataObjectBase::staticTypeDescription(), 0}};
    world.registry.applyChanges(changes, [&](std::uint64_t id) { return id == source.uid ? &source : nullptr; },
                                world.context);
    // The member is copied between before (old value) and after (new value);
    // the base type's member has no table and ends in onDataChanged.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"primary data changed x2", "instance data changed x2",
                                                 "primary before format 0", "instance before format 0",
                                                 "primary after format 7", "instance after format 7"}));
    EXPECT_EQ(int(mirrorData.format), 7);
}

TEST_F(EngineObjectBaseTest, ObjectWithoutTableLearnsOfAnUpdateOnceAfterAllCopies)
{
    DataChannel& d = world.data<DataChannel>();
    world.make<PlainMirror>(world.stack.get(), &d, "plain");
    DataChannel source;
    source.uid = d.uid;
    source.format = PaintData::DataChannelFormat(3);
    source.userIsColorManaged = true;
    const EngineMemberChange changes[] = {{d.uid, DataChannel::staticTypeDescription(), 3},
                                          {d.uid, DataChannel::staticTypeDescription(), 2},
                                          {d.uid, DataChannel::staticTypeDescription(), 2}};
    world.registry.applyChanges(changes, [&](std::uint64_t) { return &source; }, world.context);
    EXPECT_EQ(g_calls, std::vector<std::string>{"plain data changed x2"}); // duplicates dropped
    EXPECT_EQ(int(d.format), 3);
    EXPECT_TRUE(d.userIsColorManaged);
}

TEST_F(EngineObjectBaseTest, ChangesReachChildrenBeforeTheirOwners)
{
    DataObjectBase& outerData = world.data<DataObjectBase>();
    DataObjectBase& innerData = world.data<DataObjectBase>();
    PlainMirror& outer = world.make<PlainMirror>(world.stack.get(), &outerData, "outer");
    world.make<PlainMirror>(&outer, &innerData, "inner");
    const EngineMemberChange changes[] = {{outerData.uid, DataObjectBase::staticTypeDescription(), 0},
                                          {innerData.uid, DataObjectBase::staticTypeDescription(), 0}};
    std::vector<DataObjectBase> sources(2);
    sources[0].uid = outerData.uid;
    sources[1].uid = innerData.uid;
    world.registry.applyChanges(
        changes, [&](std::uint64_t id) { return id == outerData.uid ? &sources[0] : &sources[1]; }, world.context);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"inner data changed x1", "outer data changed x1"}));
}

TEST_F(EngineObjectBaseTest, WatcherFollowsWhatIsRegisteredUnderItsKey)
{
    DataObjectBase& d = world.data<DataObjectBase>();
    int calls = 0;
    EngineObjectBase* seen = nullptr;
    EngineObjectWatcher watcher([&](const EngineBuildContext&) {
        ++calls;
        seen = watcher.target();
    });
    world.registry.watch(watcher, d.uid);
    EXPECT_EQ(watcher.target(), nullptr);
    EXPECT_EQ(calls, 0);

    auto object = std::make_unique<PlainMirror>(world.stack.get(), &d, "watched");
    world.registry.registerObject(*object, world.context);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, object.get());
    // Attach ran before the watcher heard of the object.
    EXPECT_EQ(world.stack->children().at(d.uid), object.get());

    world.registry.unregisterSubtree(*object, world.context);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, nullptr);
    EXPECT_TRUE(world.registry.hasEntry(d.uid)); // kept for the watcher

    watcher.releaseCallback();
    world.registry.registerObject(*object, world.context);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(watcher.target(), object.get()); // an empty callback still follows the target
    world.registry.watch(watcher, 0);
    world.registry.unregisterSubtree(*object, world.context);
    EXPECT_FALSE(world.registry.hasEntry(d.uid));
}

TEST_F(EngineObjectBaseTest, SaltFoldsEightBytesWithMurmurHashPerHalf)
{
    DataObjectBase& d = world.data<DataObjectBase>();
    PlainMirror a(nullptr, &d, "a");
    a.mixSalt(0);
    // The 32-bit hash of eight zero bytes with seed 0, in both halves.
    EXPECT_EQ(a.salt(), 0x63852afc63852afcull);
    PlainMirror b(nullptr, &d, "b");
    b.mixSalt(1);
    EXPECT_NE(b.salt(), a.salt());
    EXPECT_EQ(b.key(), b.salt() ^ d.uid);
}

TEST_F(EngineObjectBaseTest, AncestorMarksStopAtTheFirstMarkedAncestor)
{
    PlainMirror& a = world.make<PlainMirror>(world.stack.get(), &world.data<DataObjectBase>(), "a");
    PlainMirror& b = world.make<PlainMirror>(&a, &world.data<DataObjectBase>(), "b");
    PlainMirror& c = world.make<PlainMirror>(&b, &world.data<DataObjectBase>(), "c");
    a.markAncestorsChanged(); // marks the stack, the material and the document
    EXPECT_TRUE(world.stack->takeSubtreeChanged());
    EXPECT_TRUE(world.document->takeSubtreeChanged());
    c.markAncestorsChanged();
    EXPECT_TRUE(b.subtreeChanged());
    EXPECT_TRUE(a.subtreeChanged());
    EXPECT_TRUE(world.stack->subtreeChanged());
    EXPECT_FALSE(world.document->subtreeChanged()); // stopped at the still marked material
    c.addToAncestorTally(3);
    EXPECT_EQ(a.subtreeTally(), 3);
    EXPECT_EQ(c.subtreeTally(), 0);
}

TEST_F(EngineObjectBaseTest, DestroyingAPrimaryLeavesItsInstancesAlive)
{
    DataChannel& d = world.data<DataChannel>();
    auto primary = std::make_unique<ChannelMirror>(world.stack.get(), &d, "primary");
    world.registry.registerObject(*primary, world.context);
    ChannelMirror instance(world.stack.get(), &d, "instance");
    instance.mixSalt(7);
    world.registry.registerObject(instance, world.context);
    EXPECT_TRUE(instance.is_linked());
    primary.reset();
    EXPECT_FALSE(instance.is_linked());
    world.registry.unregisterSubtree(instance, world.context);
}

TEST_F(EngineObjectBaseTest, FactoriesAreFoundFromTheMostDerivedDataType)
{
    int made = 0;
    world.factories.add(DataObjectBase::staticTypeDescription(), [&](EngineObjectBase* owner, DataObjectBase* data) {
        ++made;
        return new PlainMirror(owner, data, "made");
    });
    DataChannel& d = world.data<DataChannel>();
    std::unique_ptr<EngineObjectBase> object(world.registry.createObject(world.stack.get(), &d, 5, world.context));
    EXPECT_EQ(made, 1);
    EXPECT_NE(object->salt(), 0u);
    EXPECT_EQ(world.registry.find(object->key()), object.get());
    world.factories.add(DataChannel::staticTypeDescription(), {});
    EXPECT_THROW(world.registry.createObject(world.stack.get(), &d, std::nullopt, world.context),
                 std::bad_function_call);
    world.registry.unregisterSubtree(*object, world.context);
}

} // namespace
} // namespace Zdk::PaintEngine::Testing
