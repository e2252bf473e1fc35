// Decoded trees become data of the current schema in a new context, every
// mismatch refused; versioned serializers upgrade older documents through
// their chains on the way.
#include "DataReflection.h"
#include "EncodingTestSupport.h"

#include "paintdata/DataException.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/PaintDataClasses.h"
#include "paintdata/encoding/DataSerializer.h"
#include "paintdata/encoding/DataTranslation.h"
#include "paintdata/encoding/DocumentTranslation.h"
#include "paintdata/model/DataContext.h"

using namespace Zdk;
using namespace Zdk::PaintData;
using namespace Zdk::PaintData::Testing;

namespace {

// A dictionary with every member of a struct of three primitives.
DynamicValue strokeKey(float time)
{
    DynamicValue key;
    key.setTypeName("DataStrokeKey");
    key.entry("position") = Float2{1, 2};
    key.entry("time") = time;
    key.entry("type") = EnumBase{1};
    return key;
}

// A DataStroke dictionary with every member but uid, at their zero values.
DynamicValue strokeDictionary()
{
    DynamicValue stroke;
    stroke.setTypeName("DataStroke");
    const DataType& type = *DataTypeRegistry::instance()->findType("DataStroke");
    for (const auto& [name, member] : type.members()) {
        if (name == "uid")
            continue;
        if (member.memberClass == MemberClass::Primitive)
            stroke.entry(name) = DynamicValue(Primitive::fromRaw(member.kind(), nullptr));
        else if (member.memberClass == MemberClass::StructArray || member.memberClass == MemberClass::ObjectArray)
            stroke.entry(name).makeArray();
        else
            stroke.entry(name);
    }
    return stroke;
}

class DataTranslationTest : public GlobalRegistryTest
{
protected:
    static std::string translationError(const DynamicValue& tree)
    {
        try {
            translateInstance(tree, registry());
        } catch (const DataException& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(DataTranslationTest, MismatchesWithTheSchemaAreRefused)
{
    struct Case
    {
        const char* name;
        std::function<void(DynamicValue&)> edit;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"extra entry", [](DynamicValue& s) { s.entry("bogus") = 1.0f; },
         "[TRANSLATION] A value has been defined for a NON-EXISTING member 'DataStroke.bogus'"},
        {"missing entry", [](DynamicValue& s) { s.remove("randomSeed"); },
         "[TRANSLATION] No value defined for 'DataStroke.randomSeed' member"},
        {"int for uint", [](DynamicValue& s) { s.entry("randomSeed") = std::int32_t(3); },
         "[TRANSLATION] Bad primitive affectation in 'DataStroke.randomSeed' : 5 --> 11"},
        {"array for primitive", [](DynamicValue& s) { s.entry("randomSeed").makeArray(); },
         "[TRANSLATION] Bad primitive affectation in 'DataStroke.randomSeed' : non-primitive --> 11"},
        {"null struct element", [](DynamicValue& s) { s.entry("points").append(DynamicValue()); },
         "[TRANSLATION] Bad array of struct affectation in 'DataStroke.points'"},
        {"struct of another type",
         [](DynamicValue& s) {
             DynamicValue key = strokeKey(1);
             key.setTypeName("DataTimelineKey");
             s.entry("points").append(key);
         },
         "[TRANSLATION] Bad array of struct affectation in 'DataStroke.points' : DataTimelineKey --> DataStrokeKey"},
        {"primitive for array", [](DynamicValue& s) { s.entry("points") = 1.0f; },
         "[TRANSLATION] Bad array affectation in 'DataStroke.points' : not an array"},
        {"unknown type", [](DynamicValue& s) { s.setTypeName("DataNothing"); },
         "[TRANSLATION] Invalid dict type : not available in this schema"},
        {"untyped", [](DynamicValue& s) { s.node()->typeNameId = noNameId; },
         "[TRANSLATION] Invalid dict : no DynamicValue type"},
    };
    for (const Case& c : cases) {
        DynamicValue stroke = strokeDictionary();
        c.edit(stroke);
        EXPECT_EQ(translationError(stroke), c.message) << c.name;
    }
    EXPECT_EQ(translationError(strokeDictionary()), "no error");
}

TEST_F(DataTranslationTest, NullObjectElementsAreDroppedAndSubtypesAccepted)
{
    DynamicValue stack;
    stack.setTypeName("DataStackLayers");
    stack.entry("items").makeArray();
    DynamicValue group;
    group.setTypeName("DataLayerGroup");
    for (const auto& [name, member] : registry().findType("DataLayerGroup")->members()) {
        if (member.memberClass == MemberClass::Primitive)
            group.entry(name) = DynamicValue(Primitive::fromRaw(member.kind(), nullptr));
        else if (member.memberClass == MemberClass::Object || member.memberClass == MemberClass::Struct)
            group.entry(name);
        else
            group.entry(name).makeArray();
    }
    // A struct at an object member leaves it null without error.
    group.entry("subStack") = strokeKey(0);
    for (const auto& [name, member] : registry().findType("DataStackLayers")->members())
        if (name != "items" && name != "uid")
            stack.entry(name) = DynamicValue(Primitive::fromRaw(member.kind(), nullptr));
    stack.entry("items").append(group);
    stack.entry("items").append(DynamicValue());
    stack.entry("items").append(group);
    auto translated = translateInstance(stack, registry());
    const auto& layers = static_cast<const DataStackLayers&>(*translated);
    ASSERT_EQ(layers.items.size(), 2u);
    EXPECT_FALSE(static_cast<const DataLayerGroup&>(layers.items[0]).subStack);

    // An object of an unrelated class is refused.
    stack.entry("items").append(strokeDictionary());
    EXPECT_EQ(translationError(stack),
              "[TRANSLATION] Bad array of object affectation in 'DataStackLayers.items' : DataStroke does not inherit "
              "from DataLayerBase");
}

TEST_F(DataTranslationTest, DocumentTranslationGivesUidsAndKeepsStoredOnes)
{
    DynamicValue stroke = strokeDictionary();
    TranslatedDocument fresh = translateDocument(stroke);
    ASSERT_TRUE(fresh.context);
    EXPECT_NE(fresh.context->root().uid(), 0u);

    stroke.entry("uid") = std::uint64_t(77);
    TranslatedDocument kept = translateDocument(stroke);
    EXPECT_EQ(kept.context->root().uid(), 77u);
    EXPECT_EQ(kept.context->objectByUid(77), kept.context->root());

    TranslatedDocument primitive = translateDocument(DynamicValue(1.5f));
    EXPECT_FALSE(primitive.context);
    ASSERT_TRUE(primitive.value.primitive());
    EXPECT_EQ(primitive.value.primitive()->asFloat(), 1.5f);

    EXPECT_THROW(translateDocument(DynamicValue::newArray()), DataException);
}

// Steps append their version to a "trail" array at the root.
class TrailStep final : public IDataUpdater
{
public:
    TrailStep(std::uint32_t version, int mark = 0) : m_version(version), m_mark(mark) {}
    void update(DynamicValue& tree, DataSerializerUserData*) override
    {
        tree.entry("trail").append(DynamicValue(std::int32_t(m_version * 10 + m_mark)));
    }
    std::uint32_t sourceVersion() const override { return m_version; }

private:
    std::uint32_t m_version;
    int m_mark;
};

class TestSerializer final : public IDataSerializer
{
public:
    explicit TestSerializer(std::uint64_t version, bool withFixUp = false) : m_version(version)
    {
        if (withFixUp)
            setFixUp([](DynamicValue&) { return true; });
    }
    std::uint64_t currentVersion() const override { return m_version; }

private:
    std::uint64_t m_version;
};

std::vector<std::int32_t> trailOf(const DynamicValue& tree)
{
    std::vector<std::int32_t> trail;
    if (tree.isDictionary() && tree.contains("trail"))
        for (const DynamicValue& step : *tree.at("trail").elements())
            trail.push_back(step.primitive()->asInt());
    return trail;
}

TEST_F(DataTranslationTest, ChainRunsStepsInVersionOrderWhateverTheRegistrationOrder)
{
    TestSerializer serializer(4);
    for (std::uint32_t v : {2u, 3u, 0u, 1u})
        serializer.addUpdater(new TrailStep(v));
    serializer.addUpdater(new TrailStep(1, 5)); // a second step for version 1 is never used

    DynamicValue tree;
    EXPECT_TRUE(serializer.applyUpdaters(tree, 1, nullptr));
    EXPECT_EQ(trailOf(tree), (std::vector<std::int32_t>{10, 20, 30}));

    DynamicValue current;
    EXPECT_FALSE(serializer.applyUpdaters(current, 4, nullptr));
    EXPECT_TRUE(trailOf(current).empty());
    EXPECT_TRUE(TestSerializer(0, true).applyUpdaters(current, 0, nullptr)) << "the fix-up runs on every call";

    TestSerializer gap(3);
    gap.addUpdater(new TrailStep(0));
    gap.addUpdater(new TrailStep(2));
    DynamicValue untouched;
    EXPECT_THROW(gap.applyUpdaters(untouched, 0, nullptr), DataException);
    EXPECT_TRUE(trailOf(untouched).empty()) << "a gap refuses before any step runs";
    EXPECT_THROW(serializer.applyUpdaters(untouched, 5, nullptr), DataDecodeTooRecent);
}

TEST_F(DataTranslationTest, SerializerWritesItsVersionAndUpgradesOlderDocuments)
{
    // Version 1 documents lack the stroke's randomSeed; the step adds it.
    struct AddSeed final : IDataUpdater
    {
        void update(DynamicValue& tree, DataSerializerUserData*) override { tree.entry("randomSeed") = std::uint32_t(9); }
        std::uint32_t sourceVersion() const override { return 1; }
    };
    TestSerializer serializer(2);
    serializer.addUpdater(new TrailStep(0));
    serializer.addUpdater(new AddSeed());

    DataContext source;
    Object stroke = source.createObject("DataStroke");
    std::ostringstream old;
    serializer.binaryEncode(old, DataValue(stroke), 1);
    std::string oldBytes = old.str();
    std::istringstream oldStream(oldBytes);
    std::uint64_t stored = 0, current = 0;
    EXPECT_TRUE(serializer.needsUpgrade(oldStream, &stored, &current));
    EXPECT_EQ(stored, 1u);
    EXPECT_EQ(current, 2u);
    EXPECT_EQ(oldStream.tellg(), 0);
    DecodeResult upgraded = serializer.binaryDecode(oldStream);
    ASSERT_TRUE(upgraded);
    EXPECT_TRUE(upgraded->upgraded);
    EXPECT_EQ(upgraded->context->root().getPrimitive("randomSeed").asUInt(), 9u);

    std::ostringstream now;
    serializer.binaryEncode(now, DataValue(stroke));
    std::istringstream nowStream(now.str());
    EXPECT_FALSE(serializer.needsUpgrade(nowStream));
    DecodeResult same = serializer.binaryDecode(nowStream);
    ASSERT_TRUE(same);
    EXPECT_FALSE(same->upgraded);

    try {
        serializer.binaryEncode(now, DataValue());
        FAIL() << "encoded an empty value";
    } catch (const DataException& e) {
        EXPECT_STREQ(e.what(), "'Zdk::IDataSerializer::binaryEncode' can only encode Object, Struct or Primitive");
    }
}

TEST_F(DataTranslationTest, DocumentReadsBackIntoANewContext)
{
    auto document = std::make_unique<DataDocument>();
    DataFiller(registry(), 21).fill(*document);
    DataContext source;
    Object root = source.createObject("DataDocument");
    root.rawData()->copyFrom(*document);

    TestSerializer serializer(0);
    std::ostringstream stream;
    serializer.binaryEncode(stream, DataValue(root));
    std::istringstream input(stream.str());
    DecodeResult decoded = serializer.binaryDecode(input);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(dataEqual(decoded->context->root().rawData(), document.get()));
    EXPECT_EQ(input.tellg(), static_cast<std::streamoff>(stream.str().size()));
}

} // namespace
