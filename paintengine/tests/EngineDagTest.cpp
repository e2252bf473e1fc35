#include "paintengine/tests/EngineTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace Zdk::PaintEngine::Testing {
namespace {

// An output-like link that notes the changes that reach it.
struct ChangeProbe : EngineDagLink {
    ChangeProbe() : EngineDagLink(Output) {}
    void markChanged() override { ++changes; }
    int changes = 0;
};

class EngineDagTest : public ::testing::Test {
protected:
    EngineTestWorld world;
    TestLayer& layer = world.layer();
    TestNode a{&layer, 0};
    TestNode b{&layer, 0};
    TestNode c{&layer, 0};

    void SetUp() override { world.update(); }
    std::size_t queued() const { return std::size_t(std::distance(world.dirty.begin(), world.dirty.end())); }
};

TEST_F(EngineDagTest, InputsKeepTheirAddressWhileTheTableGrows)
{
    EngineDagNodeInput& fifth = a.input(5);
    EXPECT_EQ(a.inputCount(), 6u);
    EXPECT_EQ(a.inputIfAny(2), nullptr);
    a.input(9);
    EXPECT_EQ(&a.input(5), &fifth);
    EXPECT_EQ(fifth.index, 5u);
    EXPECT_FALSE(b.hasThirdInput());
    EXPECT_EQ(b.inputCount(), 3u);
}

TEST_F(EngineDagTest, RewiringMarksAndQueuesTheReadingNodeOnce)
{
    ASSERT_EQ(queued(), 0u);
    b.input(0).connect(&a);
    b.input(1).connect(&c);
    EXPECT_EQ(queued(), 1u);
    EXPECT_TRUE(b.dirtyBits() & EngineDagNodeBase::InputsChanged);
    EXPECT_EQ(a.userCount(), 1u);
    // Connecting to the current source changes nothing at all.
    world.update();
    b.input(0).connect(&a);
    EXPECT_EQ(queued(), 0u);
    // Connecting to null still invalidates downstream first.
    b.input(0).connect(nullptr);
    EXPECT_EQ(queued(), 1u);
    EXPECT_EQ(a.userCount(), 0u);
}

TEST_F(EngineDagTest, ALoopIsRefusedAndTheLinkKeepsItsSource)
{
    EngineDagZezuro z;
    b.input(0).connect(&a);
    z.connect(&b);
    c.input(0).connect(&z);
    EXPECT_FALSE(a.input(0).connect(&c)); // a -> b -> z -> c -> a
    EXPECT_EQ(a.input(0).source(), nullptr);
    EXPECT_FALSE(z.connect(&z));
    EXPECT_EQ(z.source(), &b);
    EXPECT_TRUE(a.input(1).connect(&world.layer().node(0)));
}

TEST_F(EngineDagTest, ZezuroChainsResolveOnceAndCacheOnTheWay)
{
    EngineDagZezuro z1, z2, z3;
    z3.connect(&z2);
    z2.connect(&z1);
    EXPECT_EQ(z3.resolve(), nullptr); // no source at the end: null, cached
    EXPECT_TRUE(z3.cacheValid());
    z1.connect(&a); // invalidates z1's users: z2, then z3
    EXPECT_FALSE(z3.cacheValid());
    EXPECT_EQ(z3.resolve(), &a);
    EXPECT_TRUE(z1.cacheValid() && z2.cacheValid());
    EXPECT_EQ(z2.cachedNode(), &a);

    EngineDagZezuro boundary(1);
    boundary.connect(&a);
    EngineDagZezuro inner;
    inner.connect(&boundary);
    EXPECT_EQ(inner.resolveWithinObject(), nullptr);
    EXPECT_EQ(inner.resolve(), &a);
}

TEST_F(EngineDagTest, DestroyingAZezuroDetachesAndInvalidatesItsUsers)
{
    ChangeProbe probe;
    auto z = std::make_unique<EngineDagZezuro>();
    z->connect(&a);
    b.input(0).connect(z.get());
    probe.connect(z.get());
    world.update();
    probe.changes = 0;
    z.reset();
    EXPECT_EQ(b.input(0).source(), nullptr);
    EXPECT_EQ(probe.source(), nullptr);
    EXPECT_EQ(probe.changes, 1);
    EXPECT_EQ(queued(), 1u);
    EXPECT_EQ(a.userCount(), 0u);

    // A zezuro that reaches no node detaches without marking anything.
    auto empty = std::make_unique<EngineDagZezuro>();
    c.input(0).connect(empty.get());
    world.update();
    empty.reset();
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(c.input(0).source(), nullptr);
}

TEST_F(EngineDagTest, StackedDiamondsAreUpdatedOnceEachUpstreamFirst)
{
    // Forty stacked diamonds of nodes: 2^40 paths from the bottom to the top.
    std::vector<std::unique_ptr<TestNode>> nodes;
    nodes.push_back(std::make_unique<TestNode>(&layer, 0));
    TestNode* level = nodes.back().get();
    for (int i = 0; i < 40; ++i) {
        auto left = std::make_unique<TestNode>(&layer, 0);
        auto right = std::make_unique<TestNode>(&layer, 0);
        auto join = std::make_unique<TestNode>(&layer, 0);
        left->input(0).connect(level);
        right->input(0).connect(level);
        join->input(0).connect(left.get());
        join->input(1).connect(right.get());
        level = join.get();
        nodes.push_back(std::move(left));
        nodes.push_back(std::move(right));
        nodes.push_back(std::move(join));
    }
    world.update();
    nodes.front()->markDirty(0, {}); // only the bottom is queued
    EXPECT_EQ(queued(), 1u);
    const auto order = world.update();
    ASSERT_EQ(order.size(), nodes.size());
    std::vector<EngineDagNodeBase*> sorted(order);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    // Every node comes after the nodes it reads.
    const auto position = [&](EngineDagNodeBase* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    for (const auto& n : nodes) {
        for (std::uint32_t i = 0; i < n->inputCount(); ++i) {
            if (EngineDagNodeBase* upstream = n->inputIfAny(i)->sourceNode()) {
                EXPECT_LT(position(upstream), position(n.get()));
            }
        }
    }
    EXPECT_EQ(queued(), 0u);
}

TEST_F(EngineDagTest, DestroyingANodeMarksWhatReadsItThroughZezuros)
{
    ChangeProbe output;
    auto node = std::make_unique<TestNode>(&layer, 0);
    EngineDagZezuro z;
    z.connect(node.get());
    output.connect(&z);
    b.input(0).connect(&z);
    EXPECT_EQ(z.resolve(), node.get());
    world.update();
    output.changes = 0;
    node.reset();
    EXPECT_EQ(output.changes, 1);
    EXPECT_FALSE(z.cacheValid());
    EXPECT_EQ(z.source(), nullptr);
    EXPECT_EQ(z.resolve(), nullptr);
    EXPECT_TRUE(b.isQueued());
    EXPECT_TRUE(b.dirtyBits() & EngineDagNodeBase::InputsChanged);
}

} // namespace
} // namespace Zdk::PaintEngine::Testing
