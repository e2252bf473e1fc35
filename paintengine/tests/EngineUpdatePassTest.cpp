#include "paintengine/tests/EngineTestWorld.h"

#include <gtest/gtest.h>

namespace Zdk::PaintEngine::Testing {
namespace {

class EngineUpdatePassTest : public ::testing::Test {
protected:
    EngineTestWorld world;
    TestLayer& layer = world.layer();

    static void forwardInput0(EngineDagNodeUVTile& tile, std::int32_t mode)
    {
        tile.forwardMode = mode;
        tile.forward = tile.input(0);
    }
};

TEST_F(EngineUpdatePassTest, SolvedInputsFollowForwardModes)
{
    TestNode producer(&layer, 0);
    TestNode passthrough(&layer, 0);
    TestNode consumer(&layer, 0);
    passthrough.input(0).connect(&producer);
    consumer.input(0).connect(&passthrough);
    for (std::int32_t mode : {1, 2}) {
        SCOPED_TRACE(mode);
        passthrough.solver = [mode](EngineDagNodeUVTile& t) { forwardInput0(t, mode); };
        passthrough.markDirty(0, {});
        world.update();
        EngineDagNodeUVTile* source = producer.tileAt(0);
        EngineDagNodeUVTile* middle = passthrough.tileAt(0);
        EngineDagNodeUVTile* reader = consumer.tileAt(0);
        ASSERT_TRUE(source && middle && reader);
        EXPECT_EQ(middle->forwardMode, mode);
        if (mode == 1) // consumers take the forward directly
            EXPECT_EQ(reader->input(0).liveTarget(), source);
        else // consumers keep the record and read through it
            EXPECT_EQ(reader->input(0).liveTarget(), middle);
        EXPECT_EQ(reader->input(0).resolve().liveTarget(), source);
    }
}

TEST_F(EngineUpdatePassTest, DestroyingAPassThroughRecordHandsItsConsumersItsForward)
{
    TestNode producer(&layer, 0);
    auto passthrough = std::make_unique<TestNode>(&layer, 0);
    passthrough->input(0).connect(&producer);
    passthrough->solver = [](EngineDagNodeUVTile& t) { forwardInput0(t, 1); };
    world.update();
    SolvedPtr watcher(passthrough->tileAt(0));
    SolvedPtr other(producer.tileAt(0));
    EXPECT_TRUE(watcher.differs(other));
    passthrough.reset();
    EXPECT_EQ(watcher.liveTarget(), producer.tileAt(0));
    EXPECT_FALSE(watcher.differs(other));

    auto plain = std::make_unique<TestNode>(&layer, 0);
    world.update();
    SolvedPtr orphan(plain->tileAt(0));
    plain.reset();
    EXPECT_EQ(orphan.effectiveState(), SolvedPtr::NoTarget);
    EXPECT_EQ(orphan.liveTarget(), nullptr);
    SolvedPtr copied(orphan);
    EXPECT_EQ(copied.rawState(), SolvedPtr::NoTarget);
    EXPECT_FALSE(copied.differs(SolvedPtr(SolvedPtr::NoTarget)));
    EXPECT_TRUE(copied.differs(SolvedPtr(producer.tileAt(0))));
}

TEST_F(EngineUpdatePassTest, SettingAnEqualInputChangesNothing)
{
    TestNode producer(&layer, 0);
    TestNode consumer(&layer, 0);
    consumer.input(0).connect(&producer);
    world.update();
    EngineDagNodeUVTile& t = *consumer.tileAt(0);
    t.passKey = 77;
    t.dirtyMask = 0x10;
    EXPECT_FALSE(t.setInput(0, SolvedPtr(producer.tileAt(0)), world.pass));
    EXPECT_EQ(t.passKey, 77u);
    EXPECT_EQ(t.dirtyMask, 0x10u);
    EXPECT_EQ(t.inputState(5), 1); // beyond the inputs: empty
    EXPECT_EQ(t.inputState(0), 0);
}

TEST_F(EngineUpdatePassTest, RecordsFollowTheMaterialsUVTilesByCoordinates)
{
    TestNode node(&layer, 0);
    world.update();
    EngineDagNodeUVTile* single = node.tileAt(0);
    ASSERT_NE(single, nullptr);
    EngineUVTileDescription tiles;
    tiles.usesUvTiles = true;
    tiles.slots = {{true, {1, 0}, false, {}}, {false, {2, 0}, false, {}}, {true, {0, 0}, true, {9, 9}}};
    world.material->setTiles(tiles);
    world.material->broadcastState(&world.context, 8);
    world.update();
    ASSERT_EQ(node.tileTableSize(), 3u);
    EXPECT_EQ(node.tileAt(1), nullptr); // absent slot
    EXPECT_EQ(node.tileAt(2), single);  // kept by its coordinates, re-indexed
    EXPECT_EQ(single->uvTileIndex, 2u);
    EXPECT_EQ(node.tileAt(0)->uv, (std::array<std::int32_t, 2>{1, 0}));
    EXPECT_EQ(node.tileForUV({0, 0}), single);
    EXPECT_EQ(node.tileForUV({2, 0}), nullptr);
    EXPECT_EQ(node.tileForUV({5, 5}), nullptr);
}

TEST_F(EngineUpdatePassTest, ADisabledTileForwardsInput0AndReportsTheChangeDownstream)
{
    TestLayer& other = world.layer();
    TestNode producer(&other, 0);
    TestNode& own = layer.node(0);
    TestNode consumer(&other, 0);
    own.input(0).connect(&producer);
    consumer.input(0).connect(&own);
    world.update();
    ASSERT_EQ(consumer.tileAt(0)->input(0).liveTarget(), own.tileAt(0));

    EngineTileSet none(1);
    layer.setOwnTileMask(none);
    layer.broadcastState(&world.context, 0x10);
    world.update();
    EXPECT_FALSE(own.tileAt(0)->enabled);
    EXPECT_EQ(own.tileAt(0)->forwardMode, 1);
    EXPECT_EQ(consumer.tileAt(0)->input(0).liveTarget(), producer.tileAt(0));

    EngineTileSet all(1);
    all.set();
    layer.setOwnTileMask(all);
    layer.broadcastState(&world.context, 0x10);
    const int solvesBefore = own.solves;
    world.update();
    EXPECT_TRUE(own.tileAt(0)->enabled);
    EXPECT_EQ(own.solves, solvesBefore + 1); // a re-enabled tile is solved again
    EXPECT_EQ(consumer.tileAt(0)->input(0).liveTarget(), own.tileAt(0));
}

TEST_F(EngineUpdatePassTest, AThirdInputAfterTheFirstUpdateInvalidatesEveryTile)
{
    TestNode mask(&layer, 0);
    TestNode first(&layer, 0);
    TestNode blend(&layer, 0);
    blend.input(0).connect(&first);
    world.update();
    blend.tileAt(0)->pendingFlags = EngineDagNodeUVTile::allOnes;
    blend.input(2).connect(&mask);
    world.update();
    EXPECT_TRUE(blend.thirdInputConnected());
    EXPECT_EQ(blend.tileAt(0)->pendingFlags, 0u); // invalidated, folded in at the reset
}

TEST_F(EngineUpdatePassTest, SharedDirtyMaskInvalidatesEveryTileWithOne)
{
    EngineUVTileDescription tiles;
    tiles.usesUvTiles = true;
    tiles.slots = {{true, {0, 0}, false, {}}, {true, {1, 0}, false, {}}};
    world.material->setTiles(tiles);
    TestNode node(&layer, 0);
    node.flags = EngineDagNodeBase::SharedDirtyMask;
    world.update();
    EngineTileSet first(2);
    first.set(0);
    node.markDirty(0, first);
    world.update();
    EXPECT_EQ(node.tileAt(0)->pendingFlags, 0u);
    EXPECT_EQ(node.tileAt(1)->pendingFlags, 0u);
}

TEST_F(EngineUpdatePassTest, ChannelIndependentNodesTakeTheClassOfTheirFirstInput)
{
    TestNode single(&layer, 0);
    single.flags = EngineDagNodeBase::SingleChannel;
    TestNode two(&layer, 0);
    TestNode reader(&layer, 0);
    reader.input(0).connect(&two);
    world.update();
    EXPECT_EQ(reader.channelClass(), 1);
    EXPECT_EQ(reader.outputLayout().componentCount, 2);
    reader.input(0).connect(&single);
    world.update();
    EXPECT_EQ(reader.channelClass(), 2);
    EXPECT_EQ(reader.outputLayout().componentCount, 1);
    EXPECT_EQ(reader.tileAt(0)->pendingFlags, 0u);
}

TEST_F(EngineUpdatePassTest, ChannelNodesTakeTheirLayoutAndKindFromTheStack)
{
    const struct {
        std::uint64_t channel;
        NYLpp::PixelLayout layout;
        std::int32_t kind;
    } cases[] = {
        {0x1, {NYLpp::ComponentType::UNorm, 1, 4}, 1},     // basecolor, "RGB8"
        {0x80, {NYLpp::ComponentType::UNorm, 1, 2}, 2},    // roughness, "L8"
        {0x400000, {NYLpp::ComponentType::UNorm, 2, 2}, 4}, // normal, not in the stack
    };
    for (const auto& c : cases) {
        TestNode node(&layer, c.channel);
        EXPECT_EQ(node.outputLayout(), c.layout) << c.channel;
        EXPECT_EQ(node.channelKind(), c.kind) << c.channel;
    }
    TestNode user(&layer, 0x4000);
    EXPECT_EQ(user.channelKind(), 2);
    EXPECT_FALSE(user.isNormalChannel());
}

TEST(EngineDirtyGridTest, RectanglesSplitOverTheCellsTheyCover)
{
    EngineDirtyGrid grid;
    grid.assign(2, 2, 100, 100);
    grid.addRect({-20, 50, 150, 120});
    EXPECT_EQ(grid.cell(0, 0), (EngineRect{0, 50, 100, 100}));
    EXPECT_EQ(grid.cell(1, 0), (EngineRect{0, 50, 50, 100}));
    EXPECT_EQ(grid.cell(0, 1), (EngineRect{0, 0, 100, 20}));
    EXPECT_EQ(grid.cell(1, 1), (EngineRect{0, 0, 50, 20}));
    grid.addRect({500, 500, 600, 600}); // outside: nothing
    EXPECT_EQ(grid.rectFor({1, 0, 100, 100}), (EngineRect{0, 50, 50, 100}));
    EXPECT_EQ(grid.rectFor({0, 0, 200, 200}), (EngineRect{0, 50, 150, 120})); // whole-surface pixels
    EXPECT_FALSE(grid.isEmpty());
    EXPECT_FALSE(grid.isFull());
    grid.setAllFull();
    EXPECT_TRUE(grid.isFull());
    grid.setAllEmpty();
    EXPECT_TRUE(grid.isEmpty());
}

} // namespace
} // namespace Zdk::PaintEngine::Testing
