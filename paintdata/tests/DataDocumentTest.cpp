// The stored document encoding: golden bytes of small documents, round trips
// of every data class, the header checks, and refusal of truncated and
// hostile documents without reading past their end.
#include "DataReflection.h"
#include "EncodingTestSupport.h"

#include "paintdata/DataException.h"
#include "paintdata/PaintDataClasses.h"
#include "paintdata/encoding/DataDocumentDecoder.h"
#include "paintdata/encoding/DataDocumentEncoder.h"
#include "paintdata/encoding/DataTranslation.h"

#include <random>

using namespace Zdk;
using namespace Zdk::PaintData;
using namespace Zdk::PaintData::Testing;

namespace {

class DataDocumentTest : public GlobalRegistryTest
{
protected:
    static std::string encode(const DataContentBase* instance, std::uint32_t version = 3)
    {
        std::ostringstream stream;
        encodeInstance(stream, instance, version, registry());
        return stream.str();
    }

    static std::unique_ptr<DataContentBase> roundTrip(const DataContentBase& instance)
    {
        const std::string bytes = encode(&instance);
        DecodedTree decoded = decodeDocumentTree(spanOf(bytes), 3);
        return translateInstance(decoded.tree, registry());
    }

    static std::string decodeError(const Bytes& document)
    {
        try {
            const std::string text = textOf(document);
            decodeDocumentTree(spanOf(text), 100);
        } catch (const DataException& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(DataDocumentTest, StructDocumentHasItsGoldenBytes)
{
    DataStrokeKey key;
    key.type = DataKeyType(2);
    key.position = {1.0f, -2.0f};
    key.time = 0.5f;
    const Bytes expected = {
        0xdd, 0x2f, 0x7c, 0x1b, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, // header, version 3
        0x14, 0x00, 0x58, 0x00, 0x00, 0x00,                                     // struct, not null, ends at 88
        0x0d, 0x00, 0x00, 0x00, 'D', 'a', 't', 'a', 'S', 't', 'r', 'o', 'k', 'e', 'K', 'e', 'y',
        0x03, 0x00,                                                             // three members, by name
        0x08, 0x00, 0x00, 0x00, 'p', 'o', 's', 'i', 't', 'i', 'o', 'n',
        0x02, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0xc0,
        0x04, 0x00, 0x00, 0x00, 't', 'i', 'm', 'e', 0x01, 0x00, 0x00, 0x00, 0x3f,
        0x04, 0x00, 0x00, 0x00, 't', 'y', 'p', 'e', 0x09, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    EXPECT_EQ(bytesOf(encode(&key)), expected);
}

TEST_F(DataDocumentTest, PrimitiveAndNullDocumentsHaveTheirGoldenBytes)
{
    struct Case
    {
        Primitive value;
        Bytes payload;
    };
    const std::vector<Case> cases = {
        {Primitive(EnumBase{5}), {0x09, 0x05, 0, 0, 0, 0, 0, 0, 0}},
        {Primitive(true), {0x0a, 0xff}},
        {Primitive(false), {0x0a, 0x00}},
        {Primitive(DataWeakRefBase{0x0102}), {0x0f, 0x02, 0x01, 0, 0, 0, 0, 0, 0}},
        {Primitive(ByteArray("ab")), {0x10, 0x02, 0, 0, 0, 'a', 'b'}},
        {Primitive(), {0x00}},
    };
    for (const Case& c : cases) {
        std::ostringstream stream;
        encodeData(stream, c.value, 7);
        Bytes expected = header(7);
        expected.insert(expected.end(), c.payload.begin(), c.payload.end());
        EXPECT_EQ(bytesOf(stream.str()), expected) << int(c.value.type());
    }
    Bytes nullObject = header(3);
    nullObject.insert(nullObject.end(), {0x12, 0xff});
    EXPECT_EQ(bytesOf(encode(nullptr)), nullObject);
}

TEST_F(DataDocumentTest, PrimitivePayloadsDecodeLeniently)
{
    // High bytes of a 32-bit enumeration are ignored; any non-zero flag is true.
    DynamicValue value;
    const Bytes enumBytes = {0x09, 0x05, 0, 0, 0, 0xaa, 0xbb, 0xcc, 0xdd};
    EXPECT_EQ(decodeValue(std::as_bytes(std::span(enumBytes)), value), enumBytes.size());
    EXPECT_EQ(value, DynamicValue(EnumBase{5}));
    const Bytes flag = {0x0a, 0x01};
    decodeValue(std::as_bytes(std::span(flag)), value);
    EXPECT_EQ(value, DynamicValue(true));
    Bytes emptyArray = {0x11};
    put32(emptyArray, 9);
    put32(emptyArray, 0);
    decodeValue(std::as_bytes(std::span(emptyArray)), value);
    ASSERT_TRUE(value.isArray());
    EXPECT_EQ(value.size(), 0u);
}

TEST_F(DataDocumentTest, EndPositionOfTheOutermostRecordIsTheDocumentLength)
{
    auto document = std::make_unique<DataDocument>();
    DataFiller(registry(), 5).fill(*document);
    const std::string bytes = encode(document.get());
    std::uint32_t end = 0;
    std::memcpy(&end, bytes.data() + 14, 4);
    EXPECT_EQ(end, bytes.size());

    // Positions count from the start of the stream, not of the document.
    std::ostringstream stream;
    stream << "prefix";
    encodeInstance(stream, document.get(), 3, registry());
    std::memcpy(&end, stream.str().data() + 6 + 14, 4);
    EXPECT_EQ(end, stream.str().size());
}

class EveryClassRoundTrip : public DataDocumentTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(EveryClassRoundTrip, ReadsBackEqual)
{
    for (std::uint32_t seed : {1u, 2u}) {
        auto instance = registry().createInstance(GetParam());
        DataFiller(registry(), seed).fill(*instance);
        auto decoded = roundTrip(*instance);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(dataEqual(instance.get(), decoded.get())) << "seed " << seed;
    }
}

#define ZDK_CLASS_NAME(CLASS) #CLASS,
INSTANTIATE_TEST_SUITE_P(AllRegistered, EveryClassRoundTrip,
                         ::testing::ValuesIn(std::vector<std::string>{ZDK_PAINTDATA_CLASSES(ZDK_CLASS_NAME)}));
#undef ZDK_CLASS_NAME

TEST_F(DataDocumentTest, StructTypesHoldOnlyPrimitiveMembers)
{
    // Struct records are read back through primitive stores only.
    for (const auto& [name, entry] : registry().entries()) {
        if (!entry.type->isStruct())
            continue;
        for (const auto& [memberName, member] : entry.type->members())
            EXPECT_EQ(member.memberClass, MemberClass::Primitive) << name << "." << memberName;
    }
}

TEST_F(DataDocumentTest, HeaderChecksRefuseAndRewind)
{
    struct Case
    {
        Bytes document;
        std::string message;
    };
    Bytes badFormat = {0xdd, 0x2f, 0x7c, 0x1b, 1, 0, 0, 0, 0, 0, 0, 0, 0x12, 0xff};
    const std::vector<Case> cases = {
        {{0xde, 0x2f, 0x7c, 0x1b, 0, 0, 0, 0, 0, 0, 0, 0}, "Invalid binary data"},
        {{0xdd, 0x2f}, "Invalid binary data"},
        {badFormat, "Don't know how to read this version"},
    };
    for (const Case& c : cases) {
        std::istringstream stream("xx" + textOf(c.document));
        stream.seekg(2);
        try {
            decodeData(stream, 10, [](DynamicValue&, std::uint64_t) { return false; });
            ADD_FAILURE() << "accepted";
        } catch (const DataException& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(stream.tellg(), 0);
    }
}

TEST_F(DataDocumentTest, TooRecentDocumentIsRefusedWithBothVersions)
{
    Bytes document = header(1);
    document.insert(document.end(), {0x12, 0xff});
    std::istringstream stream(textOf(document));
    try {
        decodeData(stream, 0, [](DynamicValue&, std::uint64_t) { return false; });
        FAIL() << "accepted";
    } catch (const DataDecodeTooRecent& e) {
        EXPECT_STREQ(e.what(), "Data version (1) is more recent than the runtime version (0)");
        EXPECT_EQ(e.runtimeVersion(), 0u);
        EXPECT_EQ(e.dataVersion(), 1u);
    }
    EXPECT_EQ(stream.tellg(), 0);

    // Equal versions are accepted and the callback still runs with that version.
    std::istringstream same(textOf(document));
    std::uint64_t seen = 99;
    EXPECT_FALSE(decodeData(same, 1, [&](DynamicValue&, std::uint64_t v) { seen = v; return false; }));
    EXPECT_EQ(seen, 1u);
}

TEST_F(DataDocumentTest, ReadDataVersionRewindsToPositionZeroOrStaysBehindTheHeader)
{
    std::istringstream stream("abc" + textOf(header(42)));
    stream.seekg(3);
    EXPECT_EQ(readDataVersion(stream, false), 42u);
    EXPECT_EQ(stream.tellg(), 0);
    stream.seekg(3);
    EXPECT_EQ(readDataVersion(stream, true), 42u);
    EXPECT_EQ(stream.tellg(), 15);
}

TEST_F(DataDocumentTest, DecodeRefusesEveryTruncationOfADocument)
{
    auto document = std::make_unique<DataDocument>();
    DataFiller(registry(), 9, 2).fill(*document);
    const std::string bytes = encode(document.get());
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const std::string prefix = bytes.substr(0, length);
        EXPECT_THROW(decodeDocumentTree(spanOf(prefix), 3), DataException) << length;
    }
}

TEST_F(DataDocumentTest, DecodeRefusesHostileCountsAndNesting)
{
    Bytes hugeArray = header(0);
    hugeArray.push_back(0x13);
    put32(hugeArray, 0);
    put32(hugeArray, 0xffffffff);
    EXPECT_NE(decodeError(hugeArray).find("items announced"), std::string::npos) << decodeError(hugeArray);

    Bytes hugeString = header(0);
    hugeString.push_back(0x10);
    put32(hugeString, 0xfffffff0);
    EXPECT_NE(decodeError(hugeString).find("ends after"), std::string::npos);

    Bytes manyMembers = header(0);
    manyMembers.insert(manyMembers.end(), {0x12, 0x00});
    put32(manyMembers, 0);
    putString(manyMembers, "T");
    manyMembers.insert(manyMembers.end(), {0xff, 0xff});
    EXPECT_NE(decodeError(manyMembers).find("items announced"), std::string::npos);

    // Records nested a hundred thousand deep: refused, not a stack overflow.
    Bytes deep = header(0);
    for (int i = 0; i < 100000; ++i) {
        deep.insert(deep.end(), {0x12, 0x00});
        put32(deep, 0);
        putString(deep, "T");
        deep.insert(deep.end(), {0x01, 0x00});
        putString(deep, "a");
    }
    EXPECT_NE(decodeError(deep).find("nested deeper"), std::string::npos);

    for (std::uint8_t tag : {0, 22, 255}) {
        Bytes bad = header(0);
        bad.push_back(tag);
        EXPECT_EQ(decodeError(bad), "Cannot decode data");
    }
}

TEST_F(DataDocumentTest, RandomBytesAfterAValidHeaderNeverEscapeAsOtherErrors)
{
    std::mt19937 random(17);
    auto document = std::make_unique<DataLayerGroup>();
    DataFiller(registry(), 3, 2).fill(*document);
    const std::string valid = encode(document.get());
    for (int round = 0; round < 2000; ++round) {
        std::string mutated = valid;
        for (int flips = 0; flips < 3; ++flips)
            mutated[12 + random() % (mutated.size() - 12)] = static_cast<char>(random());
        try {
            DecodedTree decoded = decodeDocumentTree(spanOf(mutated), 3);
            translateInstance(decoded.tree, registry());
        } catch (const DataException&) {
        } catch (const std::out_of_range&) {
            // Names of a mutated tree may be unknown to the member maps only through DataException.
            ADD_FAILURE() << "out_of_range in round " << round;
        }
    }
}

} // namespace
