// hashObject walks instances straight through the member tables; the handle
// walk with a HashVisitor is the reference it must agree with, bit for bit.

#include "paintdata/DataException.h"
#include "paintdata/DataObjectBase.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/HashVisitor.h"
#include "paintdata/tests/DataReflection.h"
#include "paintdata/tests/ModelTestSupport.h"

#include <QRegExp>

namespace Zdk::Testing {
namespace {

using PaintData::Testing::DataFiller;

std::uint64_t referenceHash(const Object& object, const QStringList& patterns, int syntax)
{
    HashVisitor visitor(patterns, syntax);
    object.accept(visitor);
    return visitor.hash();
}

struct PatternCase
{
    QStringList patterns;
    int syntax;
};

// Whole-path and anywhere matches, top-level and nested members, members
// inside array elements and whole subtrees.
const PatternCase patternCases[] = {
    {{}, 0},
    {{"*/uid"}, QRegExp::Wildcard},
    {{"UID", "label$"}, 0},
    {{"^/items", "opacity"}, 0},
    {{"/points"}, QRegExp::FixedString},
    {{"*/position", "*/items/*/enabled"}, QRegExp::WildcardUnix},
    {{"/[a-m][a-z]*"}, QRegExp::RegExp},
};

class HashWalkTest : public ModelTest
{
protected:
    Object filledObject(const std::string& typeName, std::uint32_t seed)
    {
        auto filled = DataTypeRegistry::instance()->createInstance(typeName);
        DataFiller(*DataTypeRegistry::instance(), seed).fill(*filled);
        Object object = context.createObject(typeName);
        object.rawData()->copyFrom(*filled);
        return object;
    }

    DataContext context;
};

TEST_F(HashWalkTest, EveryClassHashesLikeTheHandleWalk)
{
    int hashed = 0;
    for (const auto& [name, entry] : DataTypeRegistry::instance()->entries()) {
        if (!entry.type->isObject() || entry.type->isAbstract())
            continue;
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            const Object object = filledObject(name, seed);
            for (const PatternCase& c : patternCases) {
                EXPECT_EQ(hashObject(object, c.patterns, c.syntax), referenceHash(object, c.patterns, c.syntax))
                    << name << " seed " << seed << " patterns " << c.patterns.join(',').toStdString();
                ++hashed;
            }
        }
    }
    EXPECT_GT(hashed, 100) << "every registered object class takes part";
}

TEST_F(HashWalkTest, HeldObjectsHashLikeTheHandleWalk)
{
    // Below the root only the member's declared type name counts, and the
    // held object's own handle reaches its members through the parent's.
    const Object document = filledObject("DataDocument", 7);
    std::vector<Object> held;
    for (const auto& [name, member] : document.memberTypes()) {
        if (member.memberClass == MemberClass::Object)
            held.push_back(document.getObject(name));
        if (member.memberClass == MemberClass::ObjectArray && document.arraySize(name) > 0)
            held.push_back(document.getObjectAt(name, -1));
    }
    ASSERT_FALSE(held.empty());
    for (const Object& object : held) {
        if (object.isNull())
            continue;
        for (const PatternCase& c : patternCases)
            EXPECT_EQ(hashObject(object, c.patterns, c.syntax), referenceHash(object, c.patterns, c.syntax))
                << object.typeName() << " " << c.patterns.join(',').toStdString();
    }
}

TEST_F(HashWalkTest, NullRootAndDestroyedContextFailLikeTheHandleWalk)
{
    EXPECT_THROW(hashObject(Object()), DataException);
    Object orphan;
    {
        DataContext shortLived;
        orphan = shortLived.createObject("DataStroke");
    }
    EXPECT_THROW(hashObject(orphan), DataException);
    EXPECT_THROW(referenceHash(orphan, {}, 0), DataException);
}

} // namespace
} // namespace Zdk::Testing
