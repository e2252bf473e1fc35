// Walks of data trees: member order, member-path filtering and the
// structural hash.

#include "paintdata/DataException.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/FilteredVisitor.h"
#include "paintdata/model/HashVisitor.h"
#include "paintdata/model/ResourceUrlVisitors.h"
#include "paintdata/model/Struct.h"
#include "paintdata/tests/ModelTestSupport.h"

#include <gmock/gmock.h>

#include <functional>

namespace Zdk::Testing {
namespace {

using ::testing::ElementsAre;

class PathRecorder : public FilteredVisitor
{
public:
    using FilteredVisitor::FilteredVisitor;
    std::vector<std::string> entered;
    std::vector<std::string> left;
    std::string refuse;

protected:
    bool enterMember(const DataMemberType& member) override
    {
        entered.push_back(currentPath().toStdString());
        return member.name != refuse;
    }
    void leaveMember(const DataMemberType&) override { left.push_back(currentPath().toStdString()); }
};

class DataVisitorsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        stack = context.createObject("DataStackLayers");
        layer = context.createObject("DataLayerInstance");
        stack.appendObject("items", layer);
        Struct blending = context.createStruct("DataBlending");
        layer.appendStruct("perChannelBlending", blending);
    }

    std::vector<std::string> entered(const QStringList& patterns, int syntax)
    {
        PathRecorder recorder(patterns, syntax);
        stack.accept(recorder);
        EXPECT_EQ(recorder.currentPath(), QString()) << "the path is back at its start";
        return recorder.entered;
    }

    static bool has(const std::vector<std::string>& paths, const std::string& path)
    {
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }

    DataContext context;
    Object stack, layer;
};

TEST_F(DataVisitorsTest, MembersAreWalkedInByteOrderWithNestedPaths)
{
    const auto paths = entered({}, 0);
    EXPECT_THAT(std::vector<std::string>(paths.begin(), paths.begin() + 3),
                ElementsAre("/items", "/items/colorTag", "/items/enabled"));
    EXPECT_TRUE(has(paths, "/items/perChannelBlending/opacity"));
    EXPECT_TRUE(has(paths, "/uid"));
    // Upper case sorts before lower case in byte order.
    const auto& members = layer.memberTypes();
    EXPECT_TRUE(std::is_sorted(members.begin(), members.end(),
                               [](const auto& a, const auto& b) { return a.first < b.first; }));
}

TEST_F(DataVisitorsTest, PatternsSkipMembersByPath)
{
    const struct
    {
        QStringList patterns;
        int syntax;
        std::vector<std::string> skipped;
        std::vector<std::string> kept;
    } cases[] = {
        {{}, 0, {}, {"/uid", "/items/uid", "/items/model"}},
        {{"UID"}, 0, {"/uid", "/items/uid"}, {"/items/model"}},
        {{"uid"}, 1, {}, {"/uid", "/items/uid"}},
        {{"*/uid"}, 1, {"/uid", "/items/uid"}, {"/items/model"}},
        {{"/items/model"}, 2, {"/items/model"}, {"/uid", "/items/label"}},
        {{"opacity$", "^/items/label"}, 0, {"/items/perChannelBlending/opacity", "/items/label"}, {"/items/model"}},
        {{"/items/perChannelBlending"}, 2, {"/items/perChannelBlending", "/items/perChannelBlending/opacity"}, {}},
    };
    for (const auto& c : cases) {
        const auto paths = entered(c.patterns, c.syntax);
        for (const auto& path : c.skipped)
            EXPECT_FALSE(has(paths, path)) << c.patterns.join(',').toStdString() << " " << path;
        for (const auto& path : c.kept)
            EXPECT_TRUE(has(paths, path)) << c.patterns.join(',').toStdString() << " " << path;
    }
}

TEST_F(DataVisitorsTest, RefusedMembersStillLeaveSkippedOnesDoNot)
{
    PathRecorder recorder({"^/uid$"}, 0);
    recorder.refuse = "items";
    stack.accept(recorder);
    EXPECT_THAT(recorder.entered, ElementsAre("/items"));
    EXPECT_THAT(recorder.left, ElementsAre("/items"));
}

TEST_F(DataVisitorsTest, HashIsStableAcrossCopiesAndIgnoresExcludedMembers)
{
    const QStringList noUids{"uid"};
    EXPECT_EQ(hashObject(stack.clone(0), noUids), hashObject(stack, noUids));
    EXPECT_NE(hashObject(stack.clone(0)), hashObject(stack)) << "fresh uids count without the pattern";
    const auto copy = stack.cloneToNewContext(0);
    EXPECT_EQ(hashObject(copy->root()), hashObject(stack));

    const std::uint64_t original = hashObject(stack);
    layer.setPrimitive("label", Primitive("x"));
    EXPECT_EQ(hashObject(stack, {"label"}), hashObject(copy->root(), {"label"}));
    EXPECT_NE(hashObject(stack), original);
}

TEST_F(DataVisitorsTest, EveryMemberChangeChangesTheHash)
{
    const Struct blending = layer.getStructAt("perChannelBlending", 0);
    const std::function<void()> edits[] = {
        [&] { layer.setPrimitive("label", Primitive("a")); },
        [&] { layer.setPrimitive("enabled", Primitive(true)); },
        [&] { layer.setPrimitive("colorTag", Primitive(PaintData::EnumBase{2})); },
        [&] { blending.setPrimitive("opacity", Primitive(0.5f)); },
        [&] { blending.setPrimitive("opacity", Primitive(-0.5f)); },
        [&] { blending.setPrimitive("channelTypes", Primitive(std::uint64_t(4))); },
        [&] { layer.setObject("model", stack); },
        [&] { layer.setObject("maskActions", context.createObject("DataStackActions")); },
        [&] { layer.appendStruct("enabledUVTileList", context.createStruct("DataInt2Box")); },
        [&] { stack.appendObject("items", context.createObject("DataLayerColor")); },
    };
    std::set<std::uint64_t> seen{hashObject(stack)};
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        edits[i]();
        EXPECT_TRUE(seen.insert(hashObject(stack)).second) << "edit " << i;
    }
}

TEST_F(DataVisitorsTest, HashFoldsBitPatternsAndStopsStringsAtZero)
{
    const Struct blending = layer.getStructAt("perChannelBlending", 0);
    blending.setPrimitive("opacity", Primitive(0.0f));
    const std::uint64_t positive = hashObject(stack);
    blending.setPrimitive("opacity", Primitive(-0.0f)); // equal by value: no change sent, but stored
    EXPECT_NE(hashObject(stack), positive);

    layer.setPrimitive("label", Primitive(PaintData::ByteArray("ab\0cd", 5)));
    const std::uint64_t withZero = hashObject(stack);
    layer.setPrimitive("label", Primitive("ab"));
    EXPECT_EQ(hashObject(stack), withZero);
    EXPECT_THROW(hashObject(Object()), DataException);
}

TEST_F(DataVisitorsTest, ResourceUrlsAreListedAndReplacedInMarkedMembersOnly)
{
    const Object procedural = context.createObject("DataProcedural");
    procedural.setPrimitive("urlToVrlRes", Primitive("res://a"));
    const Object marked = context.createObject("DataTweakResourceUrl");
    marked.setPrimitive("value", Primitive("res://a"));
    const Object plain = context.createObject("DataTweakByteArray");
    plain.setPrimitive("value", Primitive("res://a"));
    procedural.appendObject("tweaks", marked);
    procedural.appendObject("tweaks", plain);

    ResourceUrlListVisitor list;
    procedural.accept(list);
    EXPECT_EQ(list.urls(), (QList<QUrl>{QUrl("res://a"), QUrl("res://a")}));

    RecordingListener listener(&context);
    ResourceUpdateVisitor update(QUrl("res://a"), QUrl("res://b"));
    procedural.accept(update);
    EXPECT_EQ(update.replacements(), 2);
    EXPECT_EQ(procedural.getPrimitive("urlToVrlRes").asString(), "res://b");
    EXPECT_EQ(marked.getPrimitive("value").asString(), "res://b");
    EXPECT_EQ(plain.getPrimitive("value").asString(), "res://a");
    EXPECT_THAT(listener.events, ElementsAre("PrimitiveChanged DataTweakResourceUrl value",
                                             "PrimitiveChanged DataProcedural urlToVrlRes"));
}

} // namespace
} // namespace Zdk::Testing
