// What listeners hear of each change, in order, and that refused changes
// send nothing and change nothing.

#include "paintdata/DataException.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/Struct.h"
#include "paintdata/tests/ModelTestSupport.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>

namespace Zdk::Testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class ObjectNotificationsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        stack = context.createObject("DataStackLayers");
        for (int i = 0; i < 3; ++i) {
            layers.push_back(context.createObject("DataLayerColor"));
            stack.appendObject("items", layers.back());
        }
        listener.take();
    }

    DataContext context;
    Object stack;
    std::vector<Object> layers;
    RecordingListener listener{&context};
};

TEST_F(ObjectNotificationsTest, InsertRemoveAndMoveSendTheirSequences)
{
    const Object added = context.createObject("DataLayerGroup");
    stack.insertObject("items", 1, added);
    EXPECT_THAT(listener.take(), ElementsAre("ElementAboutToBeInserted DataStackLayers items",
                                             "ObjectInserted DataStackLayers items 1",
                                             "ElementInserted DataStackLayers items"));

    stack.removeAt("items", 1);
    EXPECT_THAT(listener.take(), ElementsAre("ElementsAboutToBeRemoved DataStackLayers items",
                                             "ObjectRemoved DataStackLayers items 1",
                                             "ElementsRemoved DataStackLayers items"));

    // A move is a removal followed by an insertion of the same, now free, object.
    const Object moved = stack.getObjectAt("items", 0);
    stack.removeAt("items", 0);
    stack.insertObject("items", 2, moved);
    EXPECT_THAT(listener.take(), ElementsAre("ElementsAboutToBeRemoved DataStackLayers items",
                                             "ObjectRemoved DataStackLayers items 0",
                                             "ElementsRemoved DataStackLayers items",
                                             "ElementAboutToBeInserted DataStackLayers items",
                                             "ObjectInserted DataStackLayers items 2",
                                             "ElementInserted DataStackLayers items"));
    EXPECT_EQ(stack.getObjectAt("items", 2), moved);
}

TEST_F(ObjectNotificationsTest, ClearingRemovesFromTheLastElementBetweenOnePair)
{
    stack.clearArray("items");
    EXPECT_THAT(listener.take(), ElementsAre("ElementsAboutToBeRemoved DataStackLayers items",
                                             "ObjectRemoved DataStackLayers items 2",
                                             "ObjectRemoved DataStackLayers items 1",
                                             "ObjectRemoved DataStackLayers items 0",
                                             "ElementsRemoved DataStackLayers items"));
    stack.clearArray("items");
    EXPECT_THAT(listener.take(), IsEmpty());
}

TEST_F(ObjectNotificationsTest, MemberChangesNotifyOnlyRealChanges)
{
    const Object layer = layers[0];
    layer.setPrimitive("label", Primitive("top"));
    layer.setPrimitive("label", Primitive("top"));
    EXPECT_THAT(listener.take(), ElementsAre("PrimitiveChanged DataLayerColor label"));

    Object(layer).setPrimitive("enabled", Primitive(true));
    listener.take();
    const Object fill = context.createObject("DataActionFill");
    Object(fill).setPrimitive("sideHardness", Primitive(std::nanf("")));
    Object(fill).setPrimitive("sideHardness", Primitive(std::nanf("")));
    EXPECT_EQ(listener.take().size(), 2u) << "NaN over NaN counts as a change";

    Object(layer).setObject("maskActions", context.createObject("DataStackActions"));
    Object(layer).setObject("maskActions", Object());
    EXPECT_THAT(listener.take(), ElementsAre("MemberAboutToChange DataLayerColor maskActions",
                                             "MemberChanged DataLayerColor maskActions",
                                             "MemberAboutToChange DataLayerColor maskActions",
                                             "MemberChanged DataLayerColor maskActions"));

    Struct blending = context.createStruct("DataBlending");
    Object(layer).appendStruct("perChannelBlending", blending);
    blending.setPrimitive("opacity", Primitive(0.5f));
    blending.setPrimitive("opacity", Primitive(0.5f));
    EXPECT_THAT(listener.take(), ElementsAre("ElementAboutToBeInserted DataLayerColor perChannelBlending",
                                             "ElementInserted DataLayerColor perChannelBlending",
                                             "StructPrimitiveChanged DataLayerColor perChannelBlending"));

    Object(layer).setUserProperty("note", 3);
    Object(layer).setUserProperty("note", 3);
    EXPECT_THAT(listener.take(), ElementsAre("UserProperty DataLayerColor note"));
}

TEST_F(ObjectNotificationsTest, RefusedChangesSendNothingAndChangeNothing)
{
    DataContext other;
    const Object foreign = other.createObject("DataLayerColor");
    const Object actions = context.createObject("DataStackActions");
    const Object group = context.createObject("DataLayerGroup");
    const Object sub = context.createObject("DataStackLayers");
    Object(group).setObject("subStack", sub);
    listener.take();
    const std::string before = dump(stack);

    const struct
    {
        std::function<void()> change;
        std::string message;
    } cases[] = {
        {[&] { stack.insertObject("items", 4, context.createObject("DataLayerColor")); }, "Out of bounds into array"},
        {[&] { stack.insertObject("items", 0, foreign); }, "Cannot insert an Object/Struct from another DataContext"},
        {[&] { stack.insertObject("items", 0, layers[0]); }, "The given object is already in data"},
        {[&] { stack.insertObject("items", 0, actions); }, "Object doesn't inherit from the right type"},
        {[&] { stack.insertObject("items", 0, Object()); }, "Null object access"},
        {[&] { Object(sub).appendObject("items", group); }, "Object is an ancestor of container object"},
        {[&] { Object(group).setObject("subStack", sub); }, "The given object is already in data"},
        {[&] { stack.removeAt("items", 3); }, "Out of bounds removal"},
        {[&] { stack.removeAt("uid", 0); }, "Member is not an array of object"},
        {[&] { Object(layers[0]).setObject("label", Object()); }, "Member is not an Object nor a WeakRef"},
        {[&] { Object(layers[0]).appendStruct("perChannelBlending", context.createStruct("DataColor")); },
         "Invalid Struct type"},
        {[&] { Object(layers[0]).appendStruct("perChannelBlending", Struct()); }, "Cannot set a null Struct"},
        {[&] { (void)stack.takeLastObject("uid"); }, "Member is not an Array"},
    };
    for (const auto& c : cases) {
        std::string message = "no error";
        try {
            c.change();
        } catch (const DataException& error) {
            message = error.message();
        }
        EXPECT_EQ(message, c.message);
        EXPECT_THAT(listener.take(), IsEmpty()) << c.message;
    }
    EXPECT_EQ(dump(stack), before);
}

TEST_F(ObjectNotificationsTest, DeliveryFollowsChannelsBlockingAndRemovalDuringDelivery)
{
    struct Remover : BaseListener
    {
        using BaseListener::BaseListener;
        void notify(const DataNotification&) override
        {
            ++calls;
            if (victim && victim->context())
                victim->context()->removeListener(victim);
        }
        BaseListener* victim = nullptr;
        int calls = 0;
    };
    RecordingListener late(&context, 1);
    Remover first(&context, 0);
    Remover second(&context, 0);
    first.victim = &second;
    second.victim = &first;

    Object(layers[0]).setPrimitive("enabled", Primitive(true));
    EXPECT_EQ(first.calls + second.calls, 1) << "the removed listener is not called afterwards";
    EXPECT_EQ(late.take().size(), 1u);

    context.setNotificationsBlocked(true);
    Object(layers[0]).setPrimitive("enabled", Primitive(false));
    context.setNotificationsBlocked(false);
    EXPECT_THAT(late.take(), IsEmpty());
    EXPECT_THAT(listener.take(), ElementsAre("PrimitiveChanged DataLayerColor enabled"));
}

TEST_F(ObjectNotificationsTest, TakenLastObjectLivesOnAsAFreeObject)
{
    const Object last = stack.takeLastObject("items");
    EXPECT_EQ(last, layers[2]);
    EXPECT_TRUE(last.isValid());
    EXPECT_TRUE(last.parent().isNull());
    EXPECT_EQ(stack.arraySize("items"), 2);
    stack.appendObject("items", last); // detached handles can go back in
    EXPECT_EQ(stack.getObjectAt("items", -1), last);
}

} // namespace
} // namespace Zdk::Testing
