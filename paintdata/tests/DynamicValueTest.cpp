// Decoded value trees: per-thread name ids, dictionary and array edits, and
// the rule-driven walk with which upgrade steps rewrite them.
#include "paintdata/DataException.h"
#include "paintdata/encoding/DynamicValue.h"
#include "paintdata/encoding/DynamicValueVisitor.h"
#include "paintdata/encoding/NameTable.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Zdk;
using Zdk::PaintData::EnumBase;

namespace {

TEST(NameTable, IdsFollowFirstUsePerThread)
{
    std::vector<NameId> ids;
    std::string unknownError;
    std::thread worker([&] {
        ids.push_back(internName("first"));
        ids.push_back(internName("second"));
        ids.push_back(internName("first"));
        ids.push_back(static_cast<NameId>(internedNameCount()));
        try {
            nameOfId(3);
        } catch (const std::out_of_range& e) {
            unknownError = e.what();
        }
    });
    worker.join();
    EXPECT_EQ(ids, (std::vector<NameId>{1, 2, 1, 2}));
    EXPECT_EQ(unknownError, "bimap<>: invalid key");
    EXPECT_THROW(nameOfId(noNameId), std::out_of_range);

    std::thread fresh([&] { ids.assign(1, internName("second")); });
    fresh.join();
    EXPECT_EQ(ids, std::vector<NameId>{1}) << "a new thread starts again from 1";
}

TEST(DynamicValue, DictionaryEditsKeepEntriesByFirstUse)
{
    DynamicValue value;
    DynamicValue& first = value.entry("zeta_dv");
    ASSERT_TRUE(value.isDictionary());
    EXPECT_FALSE(value.hasTypeName());
    EXPECT_EQ(value.typeName(), "");
    EXPECT_TRUE(first.isEmpty());
    for (int i = 0; i < 100; ++i)
        value.entry("entry_dv" + std::to_string(i)) = i;
    first = 7; // still the same entry after growth
    value.entry("alpha_dv") = 1.0f;
    EXPECT_EQ(value.at("zeta_dv"), DynamicValue(7));
    EXPECT_EQ(value.keys().front(), "zeta_dv");
    EXPECT_EQ(value.keys().back(), "alpha_dv");

    const std::size_t names = internedNameCount();
    EXPECT_FALSE(value.contains("never_seen_dv"));
    EXPECT_EQ(internedNameCount(), names + 1);
    EXPECT_EQ(value.remove("never_seen_dv"), 0u);
    EXPECT_EQ(value.remove("alpha_dv"), 1u);
    EXPECT_THROW(value.at("alpha_dv"), std::out_of_range);

    value.setTypeName("DataThing");
    const DynamicValue copy = value;
    EXPECT_EQ(copy, value);
    value.entry("zeta_dv") = 8;
    EXPECT_NE(copy, value) << "copies are deep";
    value.clearContents();
    EXPECT_TRUE(value.isDictionary());
    EXPECT_EQ(value.size(), 0u);
    EXPECT_FALSE(value.hasTypeName());
}

TEST(DynamicValue, ArrayEditsAndKindRefusals)
{
    DynamicValue array;
    array.append(DynamicValue(1));
    array.append(DynamicValue(2));
    array.prepend(DynamicValue(0));
    ASSERT_EQ(array.size(), 3u);
    EXPECT_EQ(array.element(0), DynamicValue(0));
    EXPECT_EQ(array.element(2), DynamicValue(2));
    try {
        array.element(3);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }

    DynamicValue primitive(1.0f);
    EXPECT_THROW(primitive.entry("a"), DataException);
    EXPECT_THROW(primitive.append(array), DataException);
    EXPECT_THROW((void)primitive.size(), DataException);
    EXPECT_THROW(array.setTypeName("X"), DataException);

    DynamicValue moved = std::move(array);
    EXPECT_TRUE(array.isArray());
    EXPECT_EQ(moved.size(), 3u);

    EXPECT_TRUE(differs(DynamicValue(), DynamicValue())) << "a missing value never matches";
    EXPECT_TRUE(differs(DynamicValue(EnumBase{1}), DynamicValue(std::uint32_t(1))));
    EXPECT_FALSE(differs(DynamicValue(EnumBase{1}), DynamicValue(EnumBase{1})));
}

DynamicValue dict(const char* type)
{
    DynamicValue value;
    value.setTypeName(type);
    return value;
}

TEST(DynamicValueVisitor, TriggersSelectByLiteralNameOrWholePattern)
{
    const TriggerDictTypeIs literal("DataLayer");
    const TriggerDictTypeIs pattern("DataLayer.*");
    EXPECT_TRUE(literal(dict("DataLayer")));
    EXPECT_FALSE(literal(dict("DataLayerGroup")));
    EXPECT_TRUE(pattern(dict("DataLayerGroup")));
    EXPECT_TRUE(pattern(dict("DataLayer")));
    EXPECT_FALSE(pattern(dict("MyDataLayer")));
    EXPECT_TRUE(TriggerDictTypeIs("Data[\\w]*Parameters")(dict("DataBakeParameters")));
    EXPECT_FALSE(pattern(DynamicValue::newDictionary()));
    EXPECT_FALSE(pattern(DynamicValue()));
    EXPECT_FALSE(pattern(DynamicValue::newArray()));
}

TEST(DynamicValueVisitor, WalksPreOrderWithParentsAndWhatActionsLeft)
{
    DynamicValue root = dict("Root");
    root.entry("effect") = dict("DataLayerEffect");
    root.entry("effect").entry("inner") = dict("DataLayerGroup");
    root.entry("list").append(dict("DataLayerGroup"));

    DynamicValueVisitor visitor;
    std::vector<std::string> seen;
    visitor.addTrigger(TriggerDictTypeIs("DataLayerEffect"), actionReset);
    visitor.addTrigger(TriggerDictTypeIs("DataLayer.*"), [&](DynamicValue& v) {
        seen.push_back(v.typeName() + " in " + visitor.parent()->typeName());
    });
    visitor.addTrigger(TriggerDictTypeIs("Root"), [&](DynamicValue& v) {
        EXPECT_EQ(visitor.parent(), nullptr);
        v.entry("added") = dict("DataLayerAdded"); // walked in this same walk
    });
    visitor.visit(root);
    EXPECT_EQ(seen, (std::vector<std::string>{"DataLayerGroup in Root", "DataLayerAdded in Root"}));
    EXPECT_TRUE(root.at("effect").isEmpty());
    EXPECT_EQ(visitor.parent(), nullptr);

    DynamicValueVisitor empty;
    empty.addTrigger(triggerIsDict, nullptr);
    EXPECT_THROW(empty.visit(root), std::bad_function_call);
}

TEST(DynamicValueVisitor, ConformToSchemaAddsDefaultsAndDropsUnknownMembers)
{
    DynamicValue templates;
    templates.entry("DataCam").entry("fov") = 45.0f;
    templates.entry("DataCam").entry("lens") = dict("DataLens");
    templates.entry("DataLens").entry("focal") = 35.0f;

    DynamicValue camera = dict("DataCam");
    camera.entry("fov") = 60.0f;
    camera.entry("old") = 1;
    DynamicValue untyped = DynamicValue::newDictionary();
    untyped.entry("old") = 1;
    camera.entry("extra") = untyped;

    DynamicValueVisitor visitor;
    visitor.addTrigger(triggerIsDict, ActionConformToSchema(&templates));
    visitor.visit(camera);
    EXPECT_EQ(camera.keys().size(), 2u);
    EXPECT_EQ(camera.at("fov"), DynamicValue(60.0f)) << "present members keep their values";
    EXPECT_EQ(camera.at("lens").at("focal"), DynamicValue(35.0f)) << "added members are conformed in turn";
    EXPECT_FALSE(camera.contains("old"));
}

} // namespace
