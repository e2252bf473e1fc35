#include "ecs/Registry.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace {

using ecs::Entity;

struct Health {
    int value = 0;
};
struct Speed {
    int value = 0;
};

struct ModelEntity {
    std::optional<int> health;
    std::optional<int> speed;
};

// Random operations on a registry and on a plain map that models it; after
// every step both must agree on liveness, components and views.
TEST(RegistryProperty, AgreesWithAMapModelUnderRandomOperations)
{
    std::mt19937 random(7341);
    ecs::Registry registry;
    std::map<Entity, ModelEntity> model;
    std::set<Entity> dead;
    int constructed = 0;
    int destroyedSignals = 0;
    struct Counter {
        int* count;
        void bump(ecs::Registry&, Entity) { ++*count; }
    } onConstruct{&constructed}, onDestroy{&destroyedSignals};
    registry.on_construct<Health>().connect<&Counter::bump>(onConstruct);
    registry.on_destroy<Health>().connect<&Counter::bump>(onDestroy);
    int expectedConstructed = 0;
    int expectedDestroyed = 0;

    auto randomLiving = [&] {
        auto it = model.begin();
        std::advance(it, random() % model.size());
        return it->first;
    };

    for (int step = 0; step < 20000; ++step) {
        const int op = model.empty() ? 0 : static_cast<int>(random() % 7);
        const int value = static_cast<int>(random() % 1000);
        switch (op) {
        case 0: {
            const Entity e = registry.create();
            ASSERT_FALSE(model.contains(e));
            ASSERT_FALSE(dead.contains(e)) << "a recycled identifier repeats an old one";
            model[e] = {};
            break;
        }
        case 1: {
            const Entity e = randomLiving();
            expectedDestroyed += model[e].health ? 1 : 0;
            registry.destroy(e);
            model.erase(e);
            dead.insert(e);
            break;
        }
        case 2: {
            const Entity e = randomLiving();
            if (model[e].health) {
                EXPECT_THROW(registry.emplace<Health>(e, value), std::logic_error);
            } else {
                registry.emplace<Health>(e, value);
                model[e].health = value;
                ++expectedConstructed;
            }
            break;
        }
        case 3: {
            const Entity e = randomLiving();
            registry.emplace_or_replace<Speed>(e, value);
            model[e].speed = value;
            break;
        }
        case 4: {
            const Entity e = randomLiving();
            const bool had = model[e].health.has_value();
            EXPECT_EQ(registry.remove<Health>(e), had ? 1u : 0u);
            expectedDestroyed += had ? 1 : 0;
            model[e].health.reset();
            break;
        }
        case 5: {
            const Entity e = randomLiving();
            registry.remove<Speed>(e);
            model[e].speed.reset();
            break;
        }
        case 6: {
            const Entity e = randomLiving();
            if (model[e].health) {
                registry.replace<Health>(e, value);
                model[e].health = value;
            } else {
                EXPECT_THROW(registry.replace<Health>(e, value), std::out_of_range);
            }
            break;
        }
        }

        if (step % 97 != 0)
            continue;
        ASSERT_EQ(registry.alive(), model.size());
        std::set<Entity> bothExpected;
        for (const auto& [e, m] : model) {
            ASSERT_TRUE(registry.valid(e));
            auto* health = registry.try_get<Health>(e);
            ASSERT_EQ(health != nullptr, m.health.has_value());
            if (health) {
                ASSERT_EQ(health->value, *m.health);
            }
            auto* speed = registry.try_get<Speed>(e);
            ASSERT_EQ(speed != nullptr, m.speed.has_value());
            if (speed) {
                ASSERT_EQ(speed->value, *m.speed);
            }
            if (m.health && m.speed)
                bothExpected.insert(e);
        }
        for (Entity e : dead)
            ASSERT_FALSE(registry.valid(e));
        std::set<Entity> bothSeen;
        for (Entity e : registry.view<Health, Speed>())
            ASSERT_TRUE(bothSeen.insert(e).second);
        ASSERT_EQ(bothSeen, bothExpected);
        std::set<Entity> healthOnly;
        for (Entity e : registry.view<Health>(ecs::exclude<Speed>))
            healthOnly.insert(e);
        for (const auto& [e, m] : model)
            ASSERT_EQ(healthOnly.contains(e), m.health && !m.speed);
    }
    EXPECT_EQ(constructed, expectedConstructed);
    EXPECT_EQ(destroyedSignals, expectedDestroyed);
}

} // namespace
