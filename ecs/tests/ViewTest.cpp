#include "ecs/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using ecs::Entity;
using ecs::Registry;

struct A {
    int value = 0;
};
struct B {
    int value = 0;
};
struct C {};
struct Hidden {};

std::vector<Entity> collect(auto view)
{
    std::vector<Entity> entities;
    for (auto e : view)
        entities.push_back(e);
    return entities;
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 8; ++i) {
            const Entity e = registry.create();
            entities.push_back(e);
            registry.emplace<A>(e, i);
            if (i % 2 == 0)
                registry.emplace<B>(e, 10 * i);
            if (i % 4 == 0)
                registry.emplace<C>(e);
            if (i == 4)
                registry.emplace<Hidden>(e);
        }
    }

    Registry registry;
    std::vector<Entity> entities;
};

TEST_F(ViewTest, VisitsTheEntitiesWithEveryTypeFromTheSmallestStorageBackwards)
{
    auto ab = registry.view<A, B>();
    EXPECT_EQ(ab.size_hint(), 4u); // B's storage leads
    EXPECT_EQ(collect(ab), (std::vector<Entity>{entities[6], entities[4], entities[2], entities[0]}));

    auto abc = registry.view<A, B, C>();
    EXPECT_EQ(collect(abc), (std::vector<Entity>{entities[4], entities[0]}));

    auto withoutHidden = registry.view<A, C>(ecs::exclude<Hidden>);
    EXPECT_EQ(collect(withoutHidden), (std::vector<Entity>{entities[0]}));

    int sum = 0;
    registry.view<A, B>().each([&](A& a, B& b) { sum += a.value + b.value; });
    EXPECT_EQ(sum, (0 + 2 + 4 + 6) * 11);
    registry.view<A, B>().each([&](Entity e, A& a, B&) { EXPECT_EQ(registry.get<A>(e).value, a.value); });
    auto [a, b] = ab.get<A, B>(entities[2]);
    EXPECT_EQ(a.value + b.value, 22);
}

TEST_F(ViewTest, ReflectsRemovalsAndDestruction)
{
    registry.remove<B>(entities[2]);
    registry.destroy(entities[6]);
    EXPECT_EQ(collect(registry.view<A, B>()), (std::vector<Entity>{entities[4], entities[0]}));
    registry.emplace<B>(entities[1]);
    const auto after = collect(registry.view<A, B>());
    EXPECT_EQ(std::set<Entity>(after.begin(), after.end()),
              (std::set<Entity>{entities[0], entities[1], entities[4]}));
}

TEST_F(ViewTest, RemovingTheCurrentEntityDuringIterationVisitsEveryOtherOnce)
{
    std::multiset<Entity> visited;
    auto view = registry.view<A>();
    for (auto e : view) {
        visited.insert(e);
        if (ecs::indexOf(e) % 3 == 0)
            registry.remove<A>(e);
    }
    EXPECT_EQ(visited, std::multiset<Entity>(entities.begin(), entities.end()));
    EXPECT_EQ(registry.storage<A>().size(), 5u);

    // Destroying the current entity from each() works the same way.
    std::multiset<Entity> visitedAgain;
    registry.view<A>().each([&](Entity e, A&) {
        visitedAgain.insert(e);
        registry.destroy(e);
    });
    EXPECT_EQ(visitedAgain.size(), 5u);
    EXPECT_EQ(std::set<Entity>(visitedAgain.begin(), visitedAgain.end()).size(), 5u);
    EXPECT_TRUE(registry.storage<A>().empty());
}

} // namespace
