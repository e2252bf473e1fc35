// Primitive values and the data exception they throw on typed access.
#include "paintdata/DataException.h"
#include "paintdata/Primitive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>
#include <limits>

using namespace Zdk;
using namespace Zdk::PaintData;

namespace {

TEST(Primitive, TypedAccessRefusesOtherKinds)
{
    const Primitive text(ByteArray("abc"));
    EXPECT_EQ(text.type(), DataType_ByteArray);
    EXPECT_EQ(text.asString(), "abc");
    try {
        (void)text.asInteger64();
        FAIL() << "no exception";
    } catch (const DataException& e) {
        EXPECT_STREQ(e.what(), "DataPrimitive: type mismatch");
    }
    EXPECT_THROW((void)Primitive().asInteger64(), DataException);
    EXPECT_THROW((void)Primitive().asFloat(), DataException);
    EXPECT_EQ(Primitive().type(), DataType_Void);
    EXPECT_EQ(Primitive(std::uint64_t(7)).asInteger64(), 7u);
}

TEST(Primitive, ReportsTheCodeOfEveryAlternative)
{
    EXPECT_EQ(Primitive(1.5f).type(), DataType_Float);
    EXPECT_EQ(Primitive(Float3{}).type(), DataType_Float3);
    EXPECT_EQ(Primitive(std::int32_t(1)).type(), DataType_Int);
    EXPECT_EQ(Primitive(Int4{}).type(), DataType_Int4);
    EXPECT_EQ(Primitive(EnumBase{2}).type(), DataType_Enum);
    EXPECT_EQ(Primitive(EnumBase64{2}).type(), DataType_Enum64);
    EXPECT_EQ(Primitive(true).type(), DataType_Bool);
    EXPECT_EQ(Primitive(std::uint32_t(1)).type(), DataType_UInt);
    EXPECT_EQ(Primitive(Matrix3{}).type(), DataType_Matrix3);
    EXPECT_EQ(Primitive(Matrix4{}).type(), DataType_Matrix4);
    EXPECT_EQ(Primitive(DataWeakRefBase{5}).type(), DataType_WeakRef);
    EXPECT_EQ(Primitive("text").type(), DataType_ByteArray);
    EXPECT_NE(Primitive(std::int32_t(1)), Primitive(std::uint32_t(1)));
}

TEST(Primitive, FromRawReadsMembersOrMakesZeroValues)
{
    const ByteArray none = Primitive::fromRaw(DataType_ByteArray, nullptr).asString();
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(Primitive::fromRaw(DataType_ByteArray, nullptr).type(), DataType_ByteArray);
    EXPECT_EQ(Primitive::fromRaw(DataType_Pointer, &none).type(), DataType_Void);
    EXPECT_EQ(Primitive::fromRaw(static_cast<DataTypeCode>(99), &none).type(), DataType_Void);

    const Float2 stored{1, 2};
    EXPECT_EQ(Primitive::fromRaw(DataType_Float2, &stored).asFloat2(), stored);
    Matrix4 matrix;
    matrix.m[15] = 1;
    EXPECT_EQ(Primitive::fromRaw(DataType_Matrix4, &matrix).asTypeCode14(), matrix);
    EXPECT_EQ(Primitive::fromRaw(DataType_Matrix3, nullptr).asTypeCode13(), Matrix3{});
}

TEST(Primitive, StoreIntoReportsChangesByIeeeComparison)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float member = nan;
    EXPECT_TRUE(Primitive(nan).storeInto(&member));
    member = -0.0f;
    EXPECT_FALSE(Primitive(0.0f).storeInto(&member));
    EXPECT_NE(Primitive(nan), Primitive(nan));
    EXPECT_EQ(Primitive(0.0f), Primitive(-0.0f));

    ByteArray text = "same";
    EXPECT_FALSE(Primitive("same").storeInto(&text));
    EXPECT_TRUE(Primitive("other").storeInto(&text));
    EXPECT_EQ(text, "other");

    Matrix3 matrix;
    Matrix3 changed;
    changed.m[4] = 2;
    EXPECT_TRUE(Primitive(changed).storeInto(&matrix));
    EXPECT_EQ(matrix, changed);
    EXPECT_FALSE(Primitive(changed).storeInto(&matrix));
    EXPECT_FALSE(Primitive().storeInto(&matrix));
}

TEST(Primitive, CopiesOwnTheirValues)
{
    Matrix4 matrix;
    matrix.m[3] = 7;
    auto source = std::make_unique<Primitive>(matrix);
    const Primitive copy = *source;
    source.reset();
    EXPECT_EQ(copy.asTypeCode14().m[3], 7.0f);

    Primitive text("a string long enough to live outside the small buffer");
    Primitive moved = std::move(text);
    EXPECT_EQ(text.type(), DataType_ByteArray);
    EXPECT_TRUE(text.asString().empty());
    EXPECT_EQ(moved.asString(), "a string long enough to live outside the small buffer");
    EXPECT_EQ(moved.dataSize(), 0u);
    EXPECT_EQ(Primitive(Float3{}).dataSize(), 12u);
}

TEST(Primitive, MovedFromMatrixKeepsItsAlternativeAndCanBeAssigned)
{
    Primitive moved(Matrix3{});
    const Primitive target(std::move(moved));
    EXPECT_EQ(moved.type(), DataType_Matrix3) << "a moved-from matrix keeps its alternative";
    EXPECT_EQ(target.asTypeCode13(), Matrix3{});
    moved = target;
    EXPECT_EQ(moved, target);
}

TEST(Primitive, MatrixPoolsServeSeveralThreads)
{
    std::vector<std::thread> threads;
    std::atomic<int> mismatches = 0;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t, &mismatches] {
            std::vector<Primitive> values;
            for (int i = 0; i < 5000; ++i) {
                Matrix4 m;
                m.m[0] = float(t * 100000 + i);
                values.emplace_back(m);
                if (i % 3 == 0)
                    values.erase(values.begin() + i / 2 % static_cast<int>(values.size()));
            }
            for (const Primitive& p : values) {
                if (static_cast<int>(p.asTypeCode14().m[0]) / 100000 != t)
                    ++mismatches;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(DataException, KeepsOrFormatsItsMessage)
{
    EXPECT_STREQ(DataException("").what(), "");
    const DataException original("100% literal");
    const DataException copy = original;
    EXPECT_STREQ(copy.what(), "100% literal");
    EXPECT_STREQ(DataException("member '%1%' of '%2%'", "uid", "DataMaterial").what(), "member 'uid' of 'DataMaterial'");
    const DataDecodeTooRecent tooRecent(80, 78);
    EXPECT_STREQ(tooRecent.what(), "Data version (80) is more recent than the runtime version (78)");
    EXPECT_THROW(throw tooRecent, DataException);
}

} // namespace
