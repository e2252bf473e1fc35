// Undo and redo of data changes on a real QUndoStack: every step restores the
// exact previous tree, merges fold the right commands, macros group and defer,
// and a change that failed never becomes an undo step.

#include "paintdata/DataException.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/HashVisitor.h"
#include "paintdata/model/Struct.h"
#include "paintdata/tests/ModelTestSupport.h"
#include "paintdata/undo/DataEditController.h"
#include "paintdata/undo/MacroCommand.h"
#include "paintdata/undo/UberCommand.h"

#include <QUndoStack>

#include <gmock/gmock.h>

#include <map>
#include <random>

namespace Zdk::Testing {
namespace {

using ::testing::ElementsAre;

class UndoCommandsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        stack = context.createObject("DataStackLayers");
        layer = context.createObject("DataLayerColor");
        stack.appendObject("items", layer);
        context.setRoot(stack);
        listener.take();
    }

    std::string label() const { return layer.getPrimitive("label").asString(); }

    DataContext context;
    Object stack, layer;
    QUndoStack undoStack;
    DataEditController controller{&undoStack};
    RecordingListener listener{&context};
};

TEST_F(UndoCommandsTest, RepeatedSetsOfOneMemberFoldIntoOneStep)
{
    controller.setObjectPrimitive(layer, "label", Primitive("a"));
    controller.setObjectPrimitive(layer, "label", Primitive("b"));
    EXPECT_EQ(undoStack.count(), 1);
    undoStack.undo();
    EXPECT_EQ(label(), "");
    undoStack.redo();
    EXPECT_EQ(label(), "b");

    controller.setObjectPrimitive(layer, "enabled", Primitive(true));
    controller.addObject(stack, "items", -1, context.createObject("DataLayerColor"));
    controller.addObject(stack, "items", -1, context.createObject("DataLayerColor"));
    EXPECT_EQ(undoStack.count(), 4);
    EXPECT_EQ(undoStack.text(3), "Add to items");
}

TEST_F(UndoCommandsTest, MergeIdAppendsOtherMembersAndUndoesThemInReverse)
{
    controller.setMergeId("Drag", DataEditController::newMergeId());
    controller.setObjectPrimitive(layer, "label", Primitive("a"));
    controller.setObjectPrimitive(layer, "enabled", Primitive(true));
    controller.setObjectPrimitive(layer, "label", Primitive("c"));
    ASSERT_EQ(undoStack.count(), 1);
    const auto* command = static_cast<const UberCommand*>(undoStack.command(0));
    EXPECT_EQ(command->records().size(), 3u);
    EXPECT_EQ(undoStack.text(0), "Drag");
    listener.take();

    undoStack.undo();
    EXPECT_THAT(listener.take(), ElementsAre("GroupBegin", "PrimitiveChanged DataLayerColor label",
                                             "PrimitiveChanged DataLayerColor enabled",
                                             "PrimitiveChanged DataLayerColor label", "GroupEnd"));
    EXPECT_EQ(label(), "");
    EXPECT_FALSE(layer.getPrimitive("enabled").asBool());
    undoStack.redo();
    EXPECT_EQ(label(), "c");

    // The same object member twice under one id is absorbed, not appended.
    controller.setMergeId("Swap", DataEditController::newMergeId());
    controller.setObject(layer, "maskActions", context.createObject("DataStackActions"));
    controller.setObject(layer, "maskActions", context.createObject("DataStackActions"));
    EXPECT_EQ(static_cast<const UberCommand*>(undoStack.command(1))->records().size(), 1u);
    undoStack.undo();
    EXPECT_TRUE(layer.getObject("maskActions").isNull());
}

TEST_F(UndoCommandsTest, EndIndexInsertAndRemoveRoundTrip)
{
    const Object added = context.createObject("DataLayerGroup");
    controller.addObject(stack, "items", -1, added);
    EXPECT_EQ(stack.getObjectAt("items", -1), added);
    undoStack.undo();
    EXPECT_EQ(stack.arraySize("items"), 1);
    undoStack.redo();
    EXPECT_EQ(stack.getObjectAt("items", -1), added);

    controller.removeObject(stack, "items", -1);
    EXPECT_EQ(stack.arraySize("items"), 1);
    undoStack.undo();
    EXPECT_EQ(stack.getObjectAt("items", -1), added);
}

TEST_F(UndoCommandsTest, FailedChangeIsNotPushed)
{
    controller.setObjectPrimitive(layer, "label", Primitive("kept"));
    undoStack.undo(); // leaves a redo step that a refused change must not erase
    const int before = undoStack.count();
    controller.removeStruct(layer, "perChannelBlending", -1);      // empty array
    controller.setObjectPrimitive(layer, "label", Primitive(3));   // wrong kind
    controller.setObjectPrimitive(layer, "missing", Primitive(3)); // no such member
    EXPECT_EQ(undoStack.count(), before);
    EXPECT_TRUE(undoStack.canRedo());

    // A failing command pushed directly reports itself obsolete and is dropped
    // too (QUndoStack still discards the redo steps when it is pushed).
    undoStack.redo();
    undoStack.push(new UberCommand(RemoveObjectChange(layer, "perChannelBlending", 0), "bad"));
    EXPECT_EQ(undoStack.count(), before);

    EXPECT_THROW(controller.setObjectPrimitive(Object(), "label", Primitive("x")), DataException);
    EXPECT_EQ(undoStack.count(), before);
}

TEST_F(UndoCommandsTest, PlainMacrosDeferAndCancelImmediateMacrosApplyAtOnce)
{
    controller.startMacro("Outer");
    controller.setObjectPrimitive(layer, "label", Primitive("deferred"));
    controller.startMacro("Inner");
    controller.setObjectPrimitive(layer, "enabled", Primitive(true));
    controller.endMacro();
    EXPECT_EQ(label(), "") << "nothing runs before the outermost macro closes";
    controller.endMacro();
    EXPECT_EQ(label(), "deferred");
    EXPECT_EQ(undoStack.count(), 1);
    EXPECT_THAT(listener.take(), ElementsAre("GroupBegin", "PrimitiveChanged DataLayerColor label",
                                             "PrimitiveChanged DataLayerColor enabled", "GroupEnd"));

    controller.startMacro("Cancelled");
    controller.setObjectPrimitive(layer, "label", Primitive("never"));
    controller.cancelMacro();
    EXPECT_EQ(label(), "deferred");
    EXPECT_EQ(undoStack.count(), 1);

    controller.startImmediateMacro("Now", &context);
    controller.setObjectPrimitive(layer, "label", Primitive("now"));
    EXPECT_EQ(label(), "now");
    controller.endMacro();
    EXPECT_EQ(undoStack.count(), 2);
    listener.take();
    undoStack.undo();
    EXPECT_THAT(listener.take(), ElementsAre("GroupBegin", "PrimitiveChanged DataLayerColor label", "GroupEnd"));
    EXPECT_EQ(label(), "deferred");
}

TEST_F(UndoCommandsTest, ControllerWithoutStackAppliesDirectly)
{
    DataEditController direct(nullptr);
    direct.setObjectPrimitive(layer, "label", Primitive("direct"));
    direct.startImmediateMacro("Group", &context);
    direct.setObjectPrimitive(layer, "enabled", Primitive(true));
    direct.endMacro();
    EXPECT_EQ(label(), "direct");
    EXPECT_TRUE(layer.getPrimitive("enabled").asBool());
    EXPECT_EQ(undoStack.count(), 0);
}

TEST_F(UndoCommandsTest, ResetLeavesTheStackEmptyAndNotClean)
{
    controller.setObjectPrimitive(layer, "label", Primitive("x"));
    undoStack.setClean();
    resetUndoStack(&undoStack);
    EXPECT_EQ(undoStack.count(), 0);
    EXPECT_FALSE(undoStack.isClean());
}

TEST_F(UndoCommandsTest, MergeIdsNeverRepeat)
{
    const std::uint64_t first = DataEditController::newMergeId();
    controller.setMergeId("x", first + 10);
    EXPECT_EQ(DataEditController::newMergeId(), first + 11);
    controller.setMergeId("x", 0);
    EXPECT_EQ(controller.mergeId(), 0u);
}

// Random edits of every kind, some of them refused, some folded by merge ids,
// some grouped in plain, cancelled and immediate macros; then undo all and
// redo all, comparing the whole tree (deep dump and structural hash) with the
// state recorded at each step.
TEST_F(UndoCommandsTest, RandomEditsUndoAndRedoToTheExactRecordedTrees)
{
    std::mt19937 random(20261217);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::vector<Object> layers{layer};
    std::map<int, std::pair<std::string, std::uint64_t>> states;
    auto record = [&] { states[undoStack.index()] = {dump(stack), hashObject(stack)}; };
    record();

    int macroEditsLeft = 0;
    bool cancelMacro = false;
    for (int step = 0; step < 600; ++step) {
        const int count = stack.arraySize("items");
        const Object target = count ? stack.getObjectAt("items", pick(count)) : Object();
        const std::string before = dump(stack);
        const int indexBefore = undoStack.index();
        if (macroEditsLeft == 0) {
            if (step % 37 == 0)
                controller.setMergeId("Drag", step % 74 == 0 ? DataEditController::newMergeId() : 0);
            if (pick(15) == 0) {
                macroEditsLeft = 1 + pick(4);
                const bool plain = pick(2) == 1;
                cancelMacro = plain && pick(4) == 0; // plain macros may be cancelled
                if (plain)
                    controller.startMacro("Plain");
                else
                    controller.startImmediateMacro("Immediate", &context);
            }
        }
        switch (pick(11)) {
        case 0:
            if (target.isValid())
                controller.setObjectPrimitive(target, "label", Primitive("l" + std::to_string(pick(5))));
            break;
        case 1:
            if (target.isValid())
                controller.setObjectPrimitive(target, "enabled", Primitive(pick(2) == 1));
            break;
        case 2:
            controller.addObject(stack, "items", pick(count + 2) - 1,
                                 context.createObject(pick(2) ? "DataLayerColor" : "DataLayerInstance"));
            break;
        case 3:
            controller.removeObject(stack, "items", pick(count + 1) - 1);
            break;
        case 4:
            if (target.isValid()) {
                Struct blending = context.createStruct("DataBlending");
                blending.setPrimitive("opacity", Primitive(float(pick(4)) / 4));
                controller.addStruct(target, "perChannelBlending", -1, blending);
            }
            break;
        case 5:
            if (target.isValid())
                controller.removeStruct(target, "perChannelBlending", pick(3) - 1);
            break;
        case 6:
            if (target.isValid() && target.arraySize("perChannelBlending") > 0)
                controller.setStructPrimitive(target.getStructAt("perChannelBlending", 0), "opacity",
                                              Primitive(float(pick(8))));
            break;
        case 7:
            if (target.isValid())
                controller.setObject(target, "maskActions", pick(2) ? context.createObject("DataStackActions") : Object());
            break;
        case 8:
            if (target.isValid() && target.typeName() == "DataLayerInstance" && count)
                controller.setObject(target, "model", stack.getObjectAt("items", pick(count)));
            break;
        case 9:
            if (target.isValid()) {
                std::vector<Struct> values;
                for (int i = pick(3); i > 0; --i)
                    values.push_back(context.createStruct("DataBlending"));
                controller.setStructArray(target, "perChannelBlending", std::move(values));
            }
            break;
        case 10:
            // Refused when it runs: it must leave no trace, in a macro or not.
            controller.addObject(stack, "items", -1, context.createObject("DataStackActions"));
            break;
        }
        if (macroEditsLeft > 0) {
            if (--macroEditsLeft > 0)
                continue;
            if (cancelMacro)
                controller.cancelMacro();
            else
                controller.endMacro();
            record();
            continue;
        }
        // A step folded into the previous one replaces that step's state.
        ASSERT_TRUE(undoStack.index() == indexBefore || undoStack.index() == indexBefore + 1) << step;
        if (undoStack.index() == 0) {
            ASSERT_EQ(dump(stack), before) << "nothing on the stack, so nothing may have changed";
        }
        record();
    }

    const int top = undoStack.index();
    ASSERT_GT(top, 50);
    for (int i = top; i > 0; --i) {
        undoStack.undo();
        ASSERT_EQ(dump(stack), states[i - 1].first) << "undo to " << i - 1;
        ASSERT_EQ(hashObject(stack), states[i - 1].second);
    }
    for (int i = 1; i <= top; ++i) {
        undoStack.redo();
        ASSERT_EQ(dump(stack), states[i].first) << "redo to " << i;
    }
}

} // namespace
} // namespace Zdk::Testing
