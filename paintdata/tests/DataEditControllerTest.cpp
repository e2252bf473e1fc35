// The edit controller's macros, texts and companions, with and without an undo stack.

#include "paintdata/model/DataContext.h"
#include "paintdata/tests/ModelTestSupport.h"
#include "paintdata/undo/DataEditController.h"
#include "paintdata/undo/UberCommand.h"

#include <QUndoStack>

#include <gmock/gmock.h>

namespace Zdk::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DataEditControllerTest : public ModelTest
{
protected:
    void SetUp() override
    {
        stack = context.createObject("DataStackLayers");
        layer = context.createObject("DataLayerColor");
        stack.appendObject("items", layer);
        listener.take();
    }

    std::string label() const { return layer.getPrimitive("label").asString(); }

    DataContext context;
    Object stack, layer;
    QUndoStack undoStack;
    RecordingListener listener{&context};
};

TEST_F(DataEditControllerTest, PlainMacroWithoutStackAppliesAtItsEndInOneGroup)
{
    DataEditController controller(nullptr);
    controller.startMacro("Two");
    controller.setObjectPrimitive(layer, "label", Primitive("a"));
    controller.setObjectPrimitive(layer, "enabled", Primitive(true));
    EXPECT_EQ(label(), "");
    controller.endMacro();
    EXPECT_THAT(listener.take(), ElementsAre("GroupBegin", "PrimitiveChanged DataLayerColor label",
                                             "PrimitiveChanged DataLayerColor enabled", "GroupEnd"));
}

TEST_F(DataEditControllerTest, CancelledNestedMacroStillAppliesWithItsParent)
{
    DataEditController controller(&undoStack);
    controller.startMacro("Outer");
    controller.startMacro("Inner");
    controller.setObjectPrimitive(layer, "label", Primitive("inner"));
    controller.cancelMacro();
    controller.startMacro("Empty");
    controller.endMacro();
    controller.endMacro();
    EXPECT_EQ(label(), "inner");
    EXPECT_EQ(undoStack.count(), 1);

    controller.startMacro("Nothing");
    controller.endMacro();
    EXPECT_EQ(undoStack.count(), 1) << "an empty top-level macro adds nothing";
}

TEST_F(DataEditControllerTest, ImmediateMacroInsidePlainMacroIsPlain)
{
    DataEditController controller(&undoStack);
    controller.startMacro("Plain");
    controller.startImmediateMacro("Immediate", &context);
    controller.setObjectPrimitive(layer, "label", Primitive("x"));
    EXPECT_EQ(label(), "");
    controller.endMacro();
    EXPECT_EQ(undoStack.count(), 0);
    controller.endMacro();
    EXPECT_EQ(label(), "x");
    EXPECT_EQ(undoStack.count(), 1);
}

TEST_F(DataEditControllerTest, MergeIdInsideImmediateMacroFoldsEverythingIntoTheBeginMarker)
{
    DataEditController controller(&undoStack);
    controller.setMergeId("Drag", DataEditController::newMergeId());
    controller.startImmediateMacro("Macro", &context);
    controller.setObjectPrimitive(layer, "label", Primitive("a"));
    controller.setObjectPrimitive(layer, "enabled", Primitive(true));
    controller.endMacro();
    ASSERT_EQ(undoStack.count(), 1);
    EXPECT_EQ(undoStack.text(0), "Macro");
    const QUndoCommand* macro = undoStack.command(0);
    ASSERT_EQ(macro->childCount(), 1);
    EXPECT_EQ(macro->child(0)->text(), "Drag") << "the merge text renames the markers too";
    EXPECT_EQ(static_cast<const UberCommand*>(macro->child(0))->records().size(), 4u);
    listener.take();
    undoStack.undo();
    EXPECT_EQ(label(), "");
    EXPECT_FALSE(layer.getPrimitive("enabled").asBool());
}

TEST_F(DataEditControllerTest, DestroyingWithAnOpenImmediateMacroClosesIt)
{
    {
        DataEditController controller(&undoStack);
        controller.startImmediateMacro("Left open", &context);
        controller.setObjectPrimitive(layer, "label", Primitive("x"));
    }
    EXPECT_EQ(undoStack.count(), 1);
    EXPECT_EQ(undoStack.index(), 1) << "the stack is outside any macro again";
    undoStack.undo();
    EXPECT_EQ(label(), "");
}

TEST_F(DataEditControllerTest, DefaultTextsNameTheMember)
{
    DataEditController controller(&undoStack);
    controller.addObject(stack, "items", -1, context.createObject("DataLayerColor"));
    controller.removeObject(stack, "items", -1);
    controller.setStructArray(layer, "perChannelBlending", {context.createStruct("DataBlending")});
    controller.setObjectPrimitive(layer, "label", Primitive("x"));
    controller.setObjectPrimitive(layer, "enabled", Primitive(true), "Show");
    EXPECT_EQ(undoStack.text(0), "Add to items");
    EXPECT_EQ(undoStack.text(1), "Remove from items");
    EXPECT_EQ(undoStack.text(2), "Reset perChannelBlending");
    EXPECT_EQ(undoStack.text(3), "label");
    EXPECT_EQ(undoStack.text(4), "Show");
}

TEST_F(DataEditControllerTest, ReferUsesTheGivenControllerOnlyForItsOwnStack)
{
    QUndoStack other;
    DataEditController controller(&undoStack);
    EXPECT_EQ(DataEditControllerRef(&controller, nullptr).get(), &controller);
    EXPECT_EQ(DataEditControllerRef(&controller, &undoStack).get(), &controller);
    const DataEditControllerRef own(&controller, &other);
    EXPECT_NE(own.get(), &controller);
    EXPECT_EQ(own->undoStack(), &other);
    EXPECT_NE(DataEditControllerRef(nullptr, nullptr).get(), nullptr);
    resetUndoStack(nullptr);
}

TEST_F(DataEditControllerTest, StructsAndUserPropertiesUndo)
{
    DataEditController controller(&undoStack);
    Struct blending = context.createStruct("DataBlending");
    controller.addStruct(layer, "perChannelBlending", -1, blending);
    controller.setStructPrimitive(blending, "opacity", Primitive(0.75f));
    const Object fill = context.createObject("DataActionFill");
    Struct transform = context.createStruct("Data2DTransformation");
    transform.setPrimitive("rotation", Primitive(2.0f));
    controller.setStruct(fill, "uvTransformation", transform);
    controller.setUserProperty(layer, "note", 7);
    EXPECT_EQ(layer.userProperty("note").toInt(), 7);
    EXPECT_EQ(fill.getStruct("uvTransformation").getPrimitive("rotation").asFloat(), 2.0f);

    undoStack.undo();
    EXPECT_FALSE(layer.userProperty("note").isValid());
    undoStack.undo();
    EXPECT_EQ(fill.getStruct("uvTransformation").getPrimitive("rotation").asFloat(), 0.0f);
    undoStack.undo();
    EXPECT_EQ(blending.getPrimitive("opacity").asFloat(), 0.0f);
    undoStack.undo();
    EXPECT_EQ(layer.arraySize("perChannelBlending"), 0);
    while (undoStack.canRedo())
        undoStack.redo();
    EXPECT_EQ(layer.getStructAt("perChannelBlending", 0).getPrimitive("opacity").asFloat(), 0.75f);
    EXPECT_EQ(fill.getStruct("uvTransformation").getPrimitive("rotation").asFloat(), 2.0f);
}

} // namespace
} // namespace Zdk::Testing
