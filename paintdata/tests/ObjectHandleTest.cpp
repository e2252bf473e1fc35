// Reading data through Object and Struct handles: member access by name and
// its errors, child handles, uid lookups and what handles own.

#include "paintdata/DataException.h"
#include "paintdata/DataLayers.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/Struct.h"
#include "paintdata/tests/ModelTestSupport.h"

#include <gmock/gmock.h>

#include <functional>

namespace Zdk::Testing {
namespace {

using PaintData::DataWeakRefBase;

std::string errorOf(const std::function<void()>& operation)
{
    try {
        operation();
    } catch (const DataException& error) {
        return error.message();
    }
    return "no error";
}

class ObjectHandleTest : public ModelTest
{
protected:
    // stack.items = [color, group], group.subStack.items = [inner]
    void SetUp() override
    {
        stack = context.createObject("DataStackLayers");
        color = context.createObject("DataLayerColor");
        group = context.createObject("DataLayerGroup");
        subStack = context.createObject("DataStackLayers");
        inner = context.createObject("DataLayerInstance");
        stack.appendObject("items", color);
        stack.appendObject("items", group);
        group.setObject("subStack", subStack);
        subStack.appendObject("items", inner);
        context.setRoot(stack);
    }

    DataContext context;
    Object stack, color, group, subStack, inner;
};

TEST_F(ObjectHandleTest, MemberAccessErrorsCarryTheirTexts)
{
    const Object null;
    const struct
    {
        const char* what;
        std::function<void()> operation;
        std::string message;
    } cases[] = {
        {"null type name", [&] { (void)null.typeName(); }, "Null object access"},
        {"missing member", [&] { (void)color.getPrimitive("nope"); },
         "The member 'nope' in 'DataLayerColor' doesn't exist"},
        {"not primitive", [&] { (void)color.getPrimitive("actions"); }, "The member is not a Primitive"},
        {"not object", [&] { (void)color.getObject("label"); }, "Member is not an Object nor a WeakRef"},
        {"not object array", [&] { (void)color.getObjectAt("perChannelBlending", 0); },
         "Member is not an array of Object"},
        {"not struct array", [&] { (void)stack.getStructAt("items", 0); }, "Member is not an array of Struct"},
        {"not array", [&] { (void)color.arraySize("label"); }, "Member is not an Array"},
        {"not struct", [&] { (void)color.getStruct("label"); }, "Member is not a Struct"},
        {"index past end", [&] { (void)stack.getObjectAt("items", 2); }, "Out of bounds into array"},
        {"index before start", [&] { (void)stack.getObjectAt("items", -3); }, "Out of bounds into array"},
        {"wrong primitive kind", [&] { color.setPrimitive("enabled", Primitive(1)); },
         "Invalid Primitive type affectation"},
        {"uid of another kind", [&] { color.setPrimitive("uid", Primitive(std::uint32_t(5))); },
         "DataPrimitive: type mismatch"},
        {"struct missing member", [&] { (void)context.createStruct("DataBlending").getPrimitive("x"); },
         "The member doesn't exist"},
        {"null struct", [&] { (void)Struct().getPrimitive("opacity"); }, "Null struct access"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.operation), c.message) << c.what;
}

TEST_F(ObjectHandleTest, NullHandleAnswersWithoutThrowingWhereItMust)
{
    const Object null;
    EXPECT_TRUE(null.isNull());
    EXPECT_EQ(null.uid(), 0u);
    EXPECT_TRUE(null.parent().isNull());
    EXPECT_EQ(null.memberName(), "");
}

TEST_F(ObjectHandleTest, ChildHandlesAreSharedAndKnowTheirHolder)
{
    EXPECT_EQ(stack.getObjectAt("items", 0), color);
    EXPECT_EQ(stack.getObjectAt("items", -1), group);
    EXPECT_EQ(group.getObject("subStack"), subStack);
    EXPECT_EQ(inner.parent(), subStack);
    EXPECT_EQ(inner.memberName(), "items");
    EXPECT_EQ(stack.indexOf("items", group), 1);
    EXPECT_EQ(stack.indexOf("items", inner), -1);
    EXPECT_TRUE(stack.isAncestorOf(inner));
    EXPECT_FALSE(inner.isAncestorOf(stack));
}

TEST_F(ObjectHandleTest, IteratorWalksTheArrayAndRefusesToRunAway)
{
    std::vector<Object> seen;
    auto [begin, end] = stack.objectArray("items");
    for (auto it = begin; it != end; ++it)
        seen.push_back(*it);
    EXPECT_EQ(seen, (std::vector<Object>{color, group}));
    EXPECT_EQ(begin.distanceTo(end), 2);
    EXPECT_THROW(end.increment(), std::out_of_range);
    begin.decrement();
    EXPECT_TRUE((*begin).isNull());
    EXPECT_THROW(begin.decrement(), std::out_of_range);
}

TEST_F(ObjectHandleTest, WeakReferencesResolveThroughTheUidIndex)
{
    inner.setObject("model", color);
    EXPECT_EQ(inner.getPrimitive("model").asWeakRef().uid, color.uid());
    EXPECT_EQ(inner.getObject("model"), color);
    EXPECT_EQ(context.objectByUid(color.uid()), color);
    EXPECT_TRUE(context.objectByUid(0).isNull());
    EXPECT_TRUE(context.objectByUid(999999).isNull());

    // Writing the uid re-indexes the object.
    const std::uint64_t old = color.uid();
    color.setPrimitive("uid", Primitive(std::uint64_t(5000)));
    EXPECT_EQ(context.objectByUid(5000), color);
    EXPECT_TRUE(context.objectByUid(old).isNull());
}

TEST_F(ObjectHandleTest, DeletingADuplicateUidKeepsTheIndexedObject)
{
    Object duplicate = context.createObject("DataLayerColor", false);
    EXPECT_EQ(duplicate.uid(), 0u);
    duplicate.setPrimitive("uid", Primitive(color.uid()));
    EXPECT_EQ(context.objectByUid(color.uid()), color) << "the first registration stays";
    duplicate = Object();
    EXPECT_EQ(context.objectByUid(color.uid()), color);
}

TEST_F(ObjectHandleTest, ContextDestructionNullsHandlesAndTellsListenersOnce)
{
    auto owned = std::make_unique<DataContext>();
    const Object object = owned->createObject("DataLayerColor");
    RecordingListener listener(owned.get());
    owned.reset();
    EXPECT_THAT(listener.events, ::testing::ElementsAre("ContextDestroyed null -"));
    EXPECT_TRUE(object.isNull());
    EXPECT_EQ(listener.context(), nullptr);
    EXPECT_EQ(errorOf([&] { (void)object.typeName(); }), "Null object access");
}

TEST_F(ObjectHandleTest, ReleasingAFreeParentRescuesChildrenStillHeld)
{
    Object parent = context.createObject("DataLayerGroup");
    Object child = context.createObject("DataStackLayers");
    parent.setObject("subStack", child);
    Struct blending = context.createStruct("DataBlending");
    parent.appendStruct("perChannelBlending", blending);
    blending.setPrimitive("opacity", Primitive(0.25f));
    const std::uint64_t childUid = child.uid();

    parent = Object();
    EXPECT_TRUE(child.isValid());
    EXPECT_TRUE(child.parent().isNull());
    EXPECT_EQ(child.memberName(), "");
    EXPECT_EQ(context.objectByUid(childUid), child);
    // The struct handle keeps a private copy of its value.
    EXPECT_TRUE(blending.owner().isNull());
    EXPECT_EQ(blending.getPrimitive("opacity").asFloat(), 0.25f);
}

TEST_F(ObjectHandleTest, CreationRefusesNamesOfTheOtherCategory)
{
    EXPECT_TRUE(context.createObject("DataBlending").isNull());
    EXPECT_TRUE(context.createStruct("DataLayerColor").isNull());
    EXPECT_TRUE(context.createObject("NoSuchClass").isNull());
    EXPECT_TRUE(context.createStruct("NoSuchClass").isNull());
}

TEST_F(ObjectHandleTest, StructHandleFollowsItsValueWhenTheArrayMoves)
{
    Struct first = context.createStruct("DataBlending");
    first.setPrimitive("opacity", Primitive(0.5f));
    color.appendStruct("perChannelBlending", first);
    const Struct held = color.getStructAt("perChannelBlending", 0);
    EXPECT_EQ(held, first);

    for (int i = 0; i < 20; ++i) {
        Struct other = context.createStruct("DataBlending");
        other.setPrimitive("opacity", Primitive(float(i)));
        color.insertStruct("perChannelBlending", 0, other); // reallocates now and then
    }
    EXPECT_EQ(color.indexOf("perChannelBlending", held), 20);
    EXPECT_EQ(held.getPrimitive("opacity").asFloat(), 0.5f);
    color.reserveArray("perChannelBlending", 1000);
    EXPECT_EQ(held.getPrimitive("opacity").asFloat(), 0.5f);
    EXPECT_EQ(color.getStructAt("perChannelBlending", 20), held);
}

TEST_F(ObjectHandleTest, ReplacedStructKeepsTheOldValueAsAFreeStruct)
{
    const Object fill = context.createObject("DataActionFill");
    const Struct before = fill.getStruct("uvTransformation");
    Struct replacement = context.createStruct("Data2DTransformation");
    replacement.setPrimitive("rotation", Primitive(1.5f));
    EXPECT_EQ(errorOf([&] { fill.getStruct("uvTransformation"); Object(fill).setStruct("uvTransformation", before); }),
              "The given object is already in data");
    Object(fill).setStruct("uvTransformation", replacement);
    EXPECT_EQ(fill.getStruct("uvTransformation"), replacement);
    EXPECT_EQ(fill.getStruct("uvTransformation").getPrimitive("rotation").asFloat(), 1.5f);
    EXPECT_TRUE(before.owner().isNull());
    EXPECT_EQ(before.memberName(), "");
    EXPECT_EQ(before.getPrimitive("rotation").asFloat(), 0.0f);
}

TEST_F(ObjectHandleTest, CloneRemapsReferencesInsideAndDropsOnesLeavingTheContext)
{
    Object outside = context.createObject("DataLayerColor");
    stack.appendObject("items", outside);
    Object ref = context.createObject("DataLayerInstance");
    subStack.appendObject("items", ref);
    inner.setObject("model", ref);     // inside the copied subtree
    ref.setObject("model", outside);   // leaves it

    UidMap renamed;
    const Object same = group.clone(&renamed, 0);
    const Object sameInner = same.getObject("subStack").getObjectAt("items", 0);
    const Object sameRef = same.getObject("subStack").getObjectAt("items", 1);
    EXPECT_EQ(renamed.at(ref.uid()), sameRef.uid());
    EXPECT_EQ(sameInner.getObject("model"), sameRef);
    EXPECT_EQ(sameRef.getObject("model"), outside);

    DataContext other;
    const Object elsewhere = group.clone(&other, 0);
    const Object elsewhereRef = elsewhere.getObject("subStack").getObjectAt("items", 1);
    EXPECT_EQ(elsewhereRef.getPrimitive("model").asWeakRef().uid, 0u);

    const auto copy = group.cloneToNewContext(0);
    const Object root = copy->root();
    EXPECT_EQ(root.uid(), group.uid());
    EXPECT_EQ(root.getObject("subStack").getObjectAt("items", 0).getObject("model"),
              root.getObject("subStack").getObjectAt("items", 1));
    EXPECT_EQ(root.getObject("subStack").getObjectAt("items", 1).getPrimitive("model").asWeakRef().uid, 0u);
}

} // namespace
} // namespace Zdk::Testing
