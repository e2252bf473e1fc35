// The tool-preset chain: each step on hand-built fragments, the post-upgrade
// hook's thresholds on the embedded paint data, and whole documents from the
// oldest version to live data.
#include "EncodingTestSupport.h"

#include "paintdata/DataException.h"
#include "paintdata/encoding/DocumentTranslation.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/preset/DataToolPreset.h"
#include "paintdata/serializer/DataToolsLibrarySteps.h"
#include "paintdata/serializer/PaintDataSerializer.h"

#include <functional>
#include <sstream>

using namespace Zdk;
using namespace Zdk::PaintData;
using namespace Zdk::PaintDataUpgrade;
using namespace Zdk::PaintData::Testing;

namespace {

const DynamicValue missing = DynamicValue(ByteArray("<missing>"));

DynamicValue text(const char* value)
{
    return DynamicValue(ByteArray(value));
}

DynamicValue array(std::initializer_list<DynamicValue> elements)
{
    DynamicValue list = DynamicValue::newArray();
    for (const DynamicValue& element : elements)
        list.append(element);
    return list;
}

// The value at a path of member names and array indices; "<missing>" for an absent member.
using PathStep = std::variant<const char*, std::size_t>;
DynamicValue at(const DynamicValue& root, std::initializer_list<PathStep> path)
{
    const DynamicValue* value = &root;
    for (const PathStep& step : path) {
        if (const std::size_t* index = std::get_if<std::size_t>(&step)) {
            value = &value->element(*index);
        } else {
            const char* name = std::get<const char*>(step);
            if (!value->isNode() || !value->hasMember(name))
                return missing;
            value = &value->at(name);
        }
    }
    return *value;
}

struct StepCase
{
    std::uint32_t step;
    const char* behaviour;
    std::function<DynamicValue()> input;
    std::initializer_list<PathStep> path;
    std::function<DynamicValue()> expected;
};

class ToolPresetSerializerTest : public GlobalRegistryTest
{
protected:
    static void SetUpTestSuite()
    {
        GlobalRegistryTest::SetUpTestSuite();
        registerToolPresetClasses(registry());
    }

    static bool hook(DynamicValue& root) { return upgradePresetPaintData(root); }
};

TEST_F(ToolPresetSerializerTest, EveryVersionHasItsOwnRegisteredStep)
{
    const DataToolsLibrarySerializer& serializer = DataToolsLibrarySerializer::instance();
    EXPECT_EQ(serializer.currentVersion(), 49u);
    ASSERT_EQ(serializer.updaters().size(), 49u);
    for (std::uint32_t version = 0; version < 49; ++version) {
        const IDataUpdater* step = serializer.updaterFor(version);
        ASSERT_NE(step, nullptr) << version;
        EXPECT_EQ(step->sourceVersion(), version);
    }
}

TEST_F(ToolPresetSerializerTest, StepsRewriteFragmentsAsExpected)
{
    const auto preset = [](const Members& members) { return makeNode("DataToolPreset", members); };
    const auto library = [preset] {
        return makeNode("DataToolsLibrary", {{"presets", array({preset({{"name", text("a")}, {"preview", text("p")}})})}});
    };
    const auto withSources = [preset] {
        DynamicValue paint = makeNode("DataActionPaint", {{"sourceColor", array({makeNode("DataSourceReference"),
                                                                                makeNode("DataSourceProcedural"),
                                                                                makeNode("DataSourceUniform")})}});
        return preset({{"preset", paint}});
    };

    const StepCase cases[] = {
        {0, "missing members get their defaults", [&] { return preset({{"preset", makeNode("DataBrush")}, {"type", bits32(2)}}); },
         {"preset_dataversion"}, [] { return bits32(0); }},
        {0, "a missing preview is an empty string", [&] { return preset({}); }, {"preview"}, [] { return emptyString(); }},
        {0, "a missing uid is zero", [&] { return preset({}); }, {"uid"}, [] { return DynamicValue(std::uint64_t(0)); }},
        {0, "unlisted members are removed", [&] { return preset({{"bogus", 1.0f}}); }, {"bogus"}, [] { return missing; }},
        {0, "present members keep their kind", [&] { return preset({{"type", 2.5f}}); }, {"type"}, [] { return DynamicValue(2.5f); }},
        {0, "embedded paint data is untouched", [&] { return preset({{"preset", makeNode("DataBrush", {{"x", 1.0f}})}}); },
         {"preset", "x"}, [] { return DynamicValue(1.0f); }},
        {0, "libraries conform their presets", library, {"presets", std::size_t(0), "type"}, [] { return bits32(0); }},
        {0, "libraries keep their presets' names", library, {"presets", std::size_t(0), "name"}, [] { return text("a"); }},
        {0, "libraries get a uid", library, {"uid"}, [] { return DynamicValue(std::uint64_t(0)); }},
        {1, "the preset gets an empty uuid", [&] { return preset({}); }, {"uuid"}, [] { return emptyString(); }},
        {1, "a stored uuid of another kind is replaced", [&] { return preset({{"uuid", bits32(3)}}); }, {"uuid"}, [] { return emptyString(); }},
        {1, "a library root gets the uuid", library, {"uuid"}, [] { return emptyString(); }},
        {1, "but not its presets", library, {"presets", std::size_t(0), "uuid"}, [] { return missing; }},
        {2, "the name goes", [&] { return preset({{"name", text("n")}}); }, {"name"}, [] { return missing; }},
        {2, "from the root only", library, {"presets", std::size_t(0), "name"}, [] { return text("a"); }},
        {3, "the preview goes", [&] { return preset({{"preview", text("p")}}); }, {"preview"}, [] { return missing; }},
        {3, "from the root only", library, {"presets", std::size_t(0), "preview"}, [] { return text("p"); }},
        {4, "an empty step changes nothing", [&] { return preset({{"name", text("n")}}); }, {"name"}, [] { return text("n"); }},
        {8, "reference sources in the paint data get a mode", withSources,
         {"preset", "sourceColor", std::size_t(0), "mode"}, [] { return enumValue(0); }},
        {8, "procedural sources too", withSources, {"preset", "sourceColor", std::size_t(1), "mode"}, [] { return enumValue(0); }},
        {8, "uniform sources do not", withSources, {"preset", "sourceColor", std::size_t(2), "mode"}, [] { return missing; }},
        {48, "the last step changes nothing", [&] { return preset({{"type", bits32(1)}}); }, {"type"}, [] { return bits32(1); }},
    };

    for (const StepCase& c : cases) {
        DynamicValue tree = c.input();
        DataToolsLibrarySerializer::instance().updaterFor(c.step)->update(tree, nullptr);
        EXPECT_EQ(at(tree, c.path), c.expected()) << "step " << c.step << ": " << c.behaviour;
    }
}

// A tool preset whose paint data are stored at the given version.
DynamicValue presetAt(DynamicValue dataVersion)
{
    DynamicValue brush = makeNode("DataBrush", {{"alignment", enumValue(0)}});
    DynamicValue eraser = makeNode("DataActionEraser", {{"brush", brush}});
    DynamicValue root = makeNode("DataToolPreset", {{"preset", eraser}, {"type", bits32(4)}, {"uuid", emptyString()}});
    if (!dataVersion.isEmpty())
        root.member("preset_dataversion") = dataVersion;
    return root;
}

TEST_F(ToolPresetSerializerTest, HookAppliesTheFixUpsOfEachPaintDataAge)
{
    struct Expectation
    {
        std::uint32_t dataVersion;
        bool filtering, projDuplicates, alignment, samplingWrap;
    };
    const Expectation table[] = {
        {22, true, true, true, true},    {23, false, true, true, true},   {24, false, true, true, true},
        {25, false, false, true, true},  {26, false, false, false, true}, {40, false, false, false, true},
        {41, false, false, false, false}, {77, false, false, false, false},
    };
    for (const Expectation& e : table) {
        DynamicValue root = presetAt(bits32(e.dataVersion));
        EXPECT_TRUE(hook(root)) << e.dataVersion;
        EXPECT_EQ(at(root, {"preset_dataversion"}), bits32(78));
        const DynamicValue eraser = at(root, {"preset"});
        const DynamicValue brush = at(eraser, {"brush"});
        // Set 1 gives HQ filtering over the paint chain's FastSharp.
        EXPECT_EQ(at(brush, {"filtering"}) == enumValue(0), e.filtering) << e.dataVersion;
        // Set 2 gives duplicates over the paint chain's false.
        EXPECT_EQ(at(eraser, {"projDuplicates"}) == DynamicValue(true), e.projDuplicates) << e.dataVersion;
        EXPECT_EQ(at(brush, {"alignment"}) == enumValue(4), e.alignment) << e.dataVersion;
        if (e.samplingWrap) {
            EXPECT_EQ(at(eraser, {"projSamplingWrap"}), enumValue(0)) << e.dataVersion;
        }
    }
}

TEST_F(ToolPresetSerializerTest, HookKeepsCurrentPaintDataAndReportsNoChange)
{
    DynamicValue root = presetAt(bits32(78));
    const DynamicValue stored = root;
    EXPECT_FALSE(hook(root));
    EXPECT_EQ(root, stored);
}

TEST_F(ToolPresetSerializerTest, HookRefusesPaintDataNewerThanTheProgram)
{
    for (std::uint32_t version : {79u, 0xFFFFFFFFu}) {
        DynamicValue root = presetAt(bits32(version));
        const DynamicValue stored = root;
        try {
            hook(root);
            FAIL() << version;
        } catch (const DataException& error) {
            EXPECT_STREQ(error.what(), "Preset data too recent for this software version");
        }
        EXPECT_EQ(root, stored) << "nothing is changed before the refusal";
    }
}

TEST_F(ToolPresetSerializerTest, HookReadsAMissingOrForeignDataVersionAsZero)
{
    for (DynamicValue stored : {DynamicValue(), text("40"), DynamicValue(std::int32_t(-1))}) {
        DynamicValue root = presetAt(stored);
        EXPECT_TRUE(hook(root));
        EXPECT_EQ(at(root, {"preset_dataversion"}), bits32(78));
        EXPECT_EQ(at(root, {"preset", "brush", "filtering"}), enumValue(0)) << "version 0 gets every fix-up";
    }
}

TEST_F(ToolPresetSerializerTest, BrushAlignmentBecomesCameraPlaneOnlyWhenUnset)
{
    for (const auto& [stored, expected] : {std::pair{enumValue(0), enumValue(4)}, std::pair{enumValue(2), enumValue(2)},
                                           std::pair{DynamicValue(), enumValue(4)}}) {
        DynamicValue root = makeNode("DataToolPreset", {{"preset", makeNode("DataBrush")}, {"preset_dataversion", bits32(25)}});
        if (!stored.isEmpty())
            root.member("preset").member("alignment") = stored;
        hook(root);
        EXPECT_EQ(at(root, {"preset", "alignment"}), expected);
    }
}

TEST_F(ToolPresetSerializerTest, CloneGetsSamplingWrapButNotDuplicates)
{
    DynamicValue root = makeNode("DataToolPreset", {{"preset", makeNode("DataActionClone")}, {"preset_dataversion", bits32(24)}});
    hook(root);
    EXPECT_EQ(at(root, {"preset", "projSamplingWrap"}), enumValue(0));
    EXPECT_NE(at(root, {"preset", "projDuplicates"}), DynamicValue(true));
}

TEST_F(ToolPresetSerializerTest, OldestDocumentDecodesToALiveToolPreset)
{
    // A version-0 tool library preset: "name" and "preview" still stored, no
    // uuid, paint data at paint version 0.
    DynamicValue root = makeNode("DataToolPreset", {{"name", text("Pen")},
                                                   {"preview", text("pen.png")},
                                                   {"type", bits32(2)},
                                                   {"preset_dataversion", bits32(0)},
                                                   {"preset", makeNode("DataActionPaint")}});
    EXPECT_TRUE(DataToolsLibrarySerializer::instance().applyUpdaters(root, 0, nullptr));
    EXPECT_EQ(at(root, {"name"}), missing);
    EXPECT_EQ(at(root, {"preview"}), missing);
    EXPECT_EQ(at(root, {"uuid"}), emptyString());
    EXPECT_EQ(at(root, {"preset_dataversion"}), bits32(78));
    try {
        TranslatedDocument document = translateDocument(root);
        ASSERT_TRUE(document.context);
        const Object tool = document.context->root();
        EXPECT_EQ(tool.typeName(), "DataToolPreset");
        EXPECT_EQ(tool.getObject("preset").typeName(), "DataActionPaint");
        EXPECT_EQ(tool.getPrimitive("type"), Primitive(std::uint32_t(2)));
    } catch (const DataException& error) {
        FAIL() << error.what();
    }
}

TEST_F(ToolPresetSerializerTest, StoredDocumentOfEveryVersionDecodesThroughTheChain)
{
    DataContext context;
    Object tool = context.createObject("DataToolPreset");
    tool.setObject("preset", context.createObject("DataActionEraser"));
    tool.setPrimitive("uuid", Primitive(ByteArray("u")));
    tool.setPrimitive("preset_dataversion", Primitive(std::uint32_t(40)));
    context.setRoot(tool);

    for (std::uint32_t version : {0u, 8u, 48u, 49u}) {
        std::stringstream stream;
        DataToolsLibrarySerializer::instance().binaryEncode(stream, DataValue(tool), version);
        DecodeResult decoded = DataToolsLibrarySerializer::instance().binaryDecode(stream);
        ASSERT_TRUE(decoded) << version;
        EXPECT_TRUE(decoded->upgraded) << "paint data at version 40 always counts as upgraded";
        const Object root = decoded->context->root();
        EXPECT_EQ(root.getPrimitive("preset_dataversion"), Primitive(std::uint32_t(78)));
        EXPECT_EQ(root.getObject("preset").getPrimitive("projSamplingWrap"), Primitive(EnumBase{0}));
        // Step 1 empties the uuid of documents from before it existed.
        EXPECT_EQ(root.getPrimitive("uuid"), Primitive(ByteArray(version <= 1 ? "" : "u"))) << version;
    }

    std::stringstream newer;
    DataToolsLibrarySerializer::instance().binaryEncode(newer, DataValue(tool), 50);
    EXPECT_THROW(DataToolsLibrarySerializer::instance().binaryDecode(newer), DataDecodeTooRecent);
}

} // namespace
