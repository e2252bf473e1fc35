#include "ondrax/task.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

using ondrax::task;

TEST(Task, EmptyTaskThrowsBadFunctionCall)
{
    task<void()> empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(empty);
    EXPECT_THROW(empty(), std::bad_function_call);
    EXPECT_EQ(empty.target_type(), typeid(void));
}

TEST(Task, MovingLeavesTheSourceEmptyAndKeepsTheCallable)
{
    auto shared = std::make_shared<int>(41);
    // One small callable kept in place, one that needs the heap.
    std::array<char, 200> big{};
    big[0] = 1;
    task<int()> small([shared] { return *shared + 1; });
    task<int()> large([shared, big] { return *shared + big[0]; });

    task<int()> movedSmall = std::move(small);
    task<int()> movedLarge(std::move(large));
    EXPECT_TRUE(small.empty());
    EXPECT_TRUE(large.empty());
    EXPECT_EQ(movedSmall(), 42);
    EXPECT_EQ(movedLarge(), 42);
    EXPECT_EQ(shared.use_count(), 3);

    movedSmall = std::move(movedLarge);
    EXPECT_EQ(shared.use_count(), 2);
    EXPECT_EQ(movedSmall(), 42);
    movedSmall.reset();
    EXPECT_EQ(shared.use_count(), 1);
}

TEST(Task, APairOfPointersIsStoredInPlace)
{
    auto inside = [](const auto& t, const void* target) {
        auto* begin = reinterpret_cast<const char*>(&t);
        auto* at = static_cast<const char*>(target);
        return at >= begin && at < begin + sizeof(t);
    };
    auto shared = std::make_shared<int>(1);
    auto small = [shared] { return *shared; };
    task<int()> t(small);
    EXPECT_TRUE(inside(t, t.target<decltype(small)>()));

    std::array<char, 200> big{};
    auto large = [big] { return static_cast<int>(big[0]); };
    task<int()> u(large);
    EXPECT_FALSE(inside(u, u.target<decltype(large)>()));
}

TEST(Task, PassesArgumentsAndExposesItsTarget)
{
    struct Joiner {
        std::string separator;
        std::string operator()(const std::string& a, std::string b) const { return a + separator + b; }
    };
    task<std::string(const std::string&, std::string)> join(Joiner{"-"});
    EXPECT_EQ(join("a", "b"), "a-b");
    ASSERT_NE(join.target<Joiner>(), nullptr);
    EXPECT_EQ(join.target<Joiner>()->separator, "-");
    EXPECT_EQ(join.target<int>(), nullptr);

    task<int(int)> fromPointer(+[](int x) { return 2 * x; });
    EXPECT_EQ(fromPointer(21), 42);
    int (*null)(int) = nullptr;
    EXPECT_TRUE(task<int(int)>(null).empty());
}

TEST(Task, MoveOnlyCallables)
{
    auto owned = std::make_unique<int>(7);
    task<int()> t([p = std::move(owned)] { return *p; });
    task<int()> other = std::move(t);
    EXPECT_EQ(other(), 7);
}

} // namespace
