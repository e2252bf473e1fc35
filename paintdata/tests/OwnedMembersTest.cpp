// Owned-object members: single owned objects and owned lists.
#include "paintdata/ClonedPointer.h"
#include "paintdata/DataPointerArray.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Zdk::PaintData;

namespace {

// Records deletions and can be told to fail the next clones.
class Probe : public DataContentBase
{
public:
    explicit Probe(int id) : id(id) {}
    ~Probe() override { deleted().push_back(id); }
    Probe* clone() const override
    {
        if (clonesLeft() == 0)
            throw std::runtime_error("clone failed");
        --clonesLeft();
        return new Probe(id);
    }
    void copyFrom(const DataContentBase& other) override { id = static_cast<const Probe&>(other).id; }
    const Zdk::TypeDescription* typeDescription() const override { return nullptr; }

    static std::vector<int>& deleted()
    {
        static std::vector<int> ids;
        return ids;
    }
    static int& clonesLeft()
    {
        static int count = 1 << 30;
        return count;
    }

    int id;
};

class OwnedMembers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Probe::deleted().clear();
        Probe::clonesLeft() = 1 << 30;
    }
};

TEST_F(OwnedMembers, AssigningAPointerToItselfLeavesAFreshEqualObject)
{
    ClonedPointer<Probe> pointer(new Probe(7));
    Probe* before = pointer.get();
    pointer = static_cast<const ClonedPointer<Probe>&>(pointer);
    ASSERT_TRUE(pointer);
    EXPECT_NE(pointer.get(), before);
    EXPECT_EQ(pointer->id, 7);
    EXPECT_EQ(Probe::deleted(), std::vector<int>{7});
}

TEST_F(OwnedMembers, AssigningNullDeletesTheHeldObject)
{
    ClonedPointer<Probe> pointer(new Probe(3));
    pointer = ClonedPointer<Probe>();
    EXPECT_FALSE(pointer);
    EXPECT_EQ(Probe::deleted(), std::vector<int>{3});
}

TEST_F(OwnedMembers, AFailingCloneLeavesThePointerAsItWas)
{
    ClonedPointer<Probe> target(new Probe(1));
    ClonedPointer<Probe> source(new Probe(2));
    Probe::clonesLeft() = 0;
    EXPECT_THROW(target = source, std::runtime_error);
    ASSERT_TRUE(target);
    EXPECT_EQ(target->id, 1);
    EXPECT_TRUE(Probe::deleted().empty());
}

TEST_F(OwnedMembers, ListsRefuseNullElementsAndStayUnchanged)
{
    DataPointerArray<Probe> list;
    list.push_back(new Probe(1));
    try {
        list.push_back(static_cast<Probe*>(nullptr));
        FAIL() << "no exception";
    } catch (const boost::bad_pointer& e) {
        EXPECT_STREQ(e.what(), "Null pointer in 'push_back()'");
    }
    EXPECT_THROW(list.insertBase(0, nullptr), boost::bad_pointer);
    EXPECT_THROW((void)list.replaceBase(5, new Probe(9)), boost::bad_index);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].id, 1);
}

TEST_F(OwnedMembers, ListsDeleteTheirElementsInOrder)
{
    {
        DataPointerArray<Probe> list;
        for (int id = 1; id <= 3; ++id)
            list.push_back(new Probe(id));
    }
    EXPECT_EQ(Probe::deleted(), (std::vector<int>{1, 2, 3}));
}

TEST_F(OwnedMembers, ListCopiesAreDeepAndAFailedAssignmentKeepsTheList)
{
    DataPointerArray<Probe> source;
    for (int id = 1; id <= 3; ++id)
        source.push_back(new Probe(id));
    DataPointerArray<Probe> copy(source);
    ASSERT_EQ(copy.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(&copy[i], &source[i]);
        EXPECT_EQ(copy[i].id, source[i].id);
    }

    DataPointerArray<Probe> target;
    target.push_back(new Probe(10));
    Probe::clonesLeft() = 2;
    EXPECT_THROW(target = source, std::runtime_error);
    ASSERT_EQ(target.size(), 1u);
    EXPECT_EQ(target[0].id, 10);
    EXPECT_EQ(Probe::deleted(), (std::vector<int>{1, 2})) << "the partial copy is released";

    Probe::clonesLeft() = 1 << 30;
    target = source;
    EXPECT_EQ(target.size(), 3u);
    EXPECT_EQ(Probe::deleted().back(), 10);
}

TEST_F(OwnedMembers, ListElementsCanBeReleasedAndReplaced)
{
    DataPointerArray<Probe> list;
    list.push_back(std::make_unique<Probe>(1));
    list.push_back(std::make_unique<Probe>(2));
    auto released = list.release(0);
    EXPECT_EQ(released->id, 1);
    EXPECT_EQ(list.size(), 1u);
    auto replaced = list.replaceBase(0, new Probe(5));
    EXPECT_EQ(static_cast<Probe&>(*replaced).id, 2);
    EXPECT_EQ(list[0].id, 5);
    int sum = 0;
    for (const Probe& probe : std::as_const(list))
        sum += probe.id;
    EXPECT_EQ(sum, 5);
}

} // namespace
