#include "ecs/FindUnique.h"
#include "ecs/Handle.h"
#include "ecs/Registry.h"
#include "ecs/ScopedEntity.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ecs::Entity;
using ecs::Registry;

struct Position {
    float x = 0;
    float y = 0;
};
struct Name {
    std::string text;
};

// Records what the storage signals report, in order.
struct SignalLog {
    std::vector<std::string> lines;
    void constructed(Registry& registry, Entity e)
    {
        lines.push_back("construct " + std::to_string(ecs::indexOf(e)) + " " + registry.get<Name>(e).text);
    }
    void updated(Registry& registry, Entity e)
    {
        lines.push_back("update " + std::to_string(ecs::indexOf(e)) + " " + registry.get<Name>(e).text);
    }
    void destroyed(Registry& registry, Entity e)
    {
        // Destroy listeners still see the component.
        lines.push_back("destroy " + std::to_string(ecs::indexOf(e)) + " " + registry.get<Name>(e).text);
    }
};

TEST(Registry, DestroyedIdentifiersStayInvalidAndRecycledSlotsGetANewVersion)
{
    Registry registry;
    const Entity a = registry.create();
    const Entity b = registry.create();
    EXPECT_EQ(ecs::indexOf(a), 0u);
    EXPECT_EQ(ecs::indexOf(b), 1u);
    EXPECT_EQ(ecs::versionOf(a), 0u);

    registry.emplace<Position>(a, 1.f, 2.f);
    registry.destroy(a);
    EXPECT_FALSE(registry.valid(a));
    EXPECT_EQ(registry.alive(), 1u);
    EXPECT_THROW(registry.destroy(a), std::invalid_argument);
    EXPECT_THROW(registry.emplace<Position>(a), std::invalid_argument);

    const Entity reused = registry.create();
    EXPECT_EQ(ecs::indexOf(reused), 0u);
    EXPECT_EQ(ecs::versionOf(reused), 1u);
    EXPECT_NE(reused, a);
    EXPECT_FALSE(registry.all_of<Position>(reused)); // the old component is gone
    EXPECT_FALSE(registry.storage<Position>().contains(a));

    // The version wraps after 4096 generations and the identifier stays valid.
    Entity e = reused;
    for (int i = 0; i < 4096; ++i) {
        registry.destroy(e);
        e = registry.create();
        ASSERT_EQ(ecs::indexOf(e), 0u);
    }
    EXPECT_EQ(ecs::versionOf(e), 1u);
    EXPECT_TRUE(registry.valid(e));
    EXPECT_FALSE(registry.valid(ecs::null));

    std::vector<Entity> listed;
    registry.each([&](Entity x) { listed.push_back(x); });
    EXPECT_EQ(listed, (std::vector<Entity>{e, b}));
}

TEST(Registry, StorageSignalsRunInOrderWithTheRegistryAndTheEntity)
{
    Registry registry;
    SignalLog log;
    registry.on_construct<Name>().connect<&SignalLog::constructed>(log);
    registry.on_update<Name>().connect<&SignalLog::updated>(log);
    registry.on_destroy<Name>().connect<&SignalLog::destroyed>(log);

    const Entity e = registry.create();
    registry.emplace<Name>(e, "a");
    registry.replace<Name>(e, "b");
    registry.patch<Name>(e, [](Name& n) { n.text += "c"; });
    registry.emplace_or_replace<Name>(e, "d");
    EXPECT_EQ(registry.remove<Name>(e), 1u);
    EXPECT_EQ(registry.remove<Name>(e), 0u); // absent: nothing, no signal
    registry.emplace_or_replace<Name>(e, "e");
    registry.destroy(e);

    EXPECT_EQ(log.lines, (std::vector<std::string>{"construct 0 a", "update 0 b", "update 0 bc", "update 0 d",
                                                   "destroy 0 d", "construct 0 e", "destroy 0 e"}));
}

TEST(Registry, MisuseThrowsInsteadOfCorrupting)
{
    Registry registry;
    const Entity e = registry.create();
    registry.emplace<Name>(e, "x");
    EXPECT_THROW(registry.emplace<Name>(e, "y"), std::logic_error);
    EXPECT_THROW(registry.get<Position>(e), std::out_of_range);
    EXPECT_THROW(registry.replace<Position>(e), std::out_of_range);
    EXPECT_THROW(registry.erase<Position>(e), std::out_of_range);
    EXPECT_EQ(registry.try_get<Position>(e), nullptr);
    EXPECT_EQ(registry.get<Name>(e).text, "x");
    EXPECT_TRUE((registry.any_of<Position, Name>(e)));
    EXPECT_FALSE((registry.all_of<Position, Name>(e)));
}

TEST(Registry, ContextVariablesByType)
{
    Registry registry;
    auto& ctx = registry.ctx();
    EXPECT_EQ(ctx.find<int>(), nullptr);
    EXPECT_THROW(ctx.get<int>(), std::out_of_range);
    EXPECT_EQ(ctx.emplace<int>(4), 4);
    EXPECT_EQ(ctx.emplace<int>(5), 4); // an existing value is kept
    ctx.insert_or_assign(6);
    EXPECT_EQ(ctx.get<int>(), 6);
    ctx.emplace<std::unique_ptr<Name>>(std::make_unique<Name>(Name{"pool"}));
    EXPECT_EQ((*ctx.find<std::unique_ptr<Name>>())->text, "pool");
    EXPECT_EQ(ctx.size(), 2u);
    EXPECT_TRUE(ctx.erase<int>());
    EXPECT_FALSE(ctx.contains<int>());
    EXPECT_EQ(ctx.typeNames(), (std::vector<std::string>{ecs::typeName<std::unique_ptr<Name>>()}));
}

TEST(Registry, FindUniquePrefersTheContextThenTheLastStoredComponent)
{
    Registry registry;
    EXPECT_EQ(ecs::findUnique<Name>(registry), nullptr);
    const Entity first = registry.create();
    const Entity second = registry.create();
    registry.emplace<Name>(first, "first");
    registry.emplace<Name>(second, "second");
    EXPECT_EQ(ecs::findUnique<Name>(registry)->text, "second");
    registry.ctx().emplace<Name>("context");
    EXPECT_EQ(ecs::findUnique<Name>(registry)->text, "context");
}

TEST(Registry, ScopedEntityDestroysItsEntity)
{
    Registry registry;
    Entity kept;
    {
        ecs::ScopedEntity owner(registry);
        kept = owner.entity();
        registry.emplace<Name>(kept, "scoped");
        ecs::ScopedEntity moved = std::move(owner);
        EXPECT_FALSE(owner);
        EXPECT_TRUE(registry.valid(kept));
    }
    EXPECT_FALSE(registry.valid(kept));
    EXPECT_TRUE(registry.storage<Name>().empty());

    ecs::ScopedEntity alreadyGone(registry);
    registry.destroy(alreadyGone.entity());
    alreadyGone.reset(); // nothing to do, no throw
}

TEST(Registry, HandleComponentsOwnOrShareOrBorrow)
{
    struct Base {
        virtual ~Base() = default;
        virtual int id() const { return 0; }
    };
    struct Derived : Base {
        explicit Derived(std::shared_ptr<int> c) : counter(std::move(c)) {}
        int id() const override { return 1; }
        std::shared_ptr<int> counter;
    };
    Registry registry;
    auto counter = std::make_shared<int>(0);
    const Entity e = registry.create();
    registry.emplace<ecs::Handle<Base>>(e, std::make_unique<Derived>(counter));
    EXPECT_EQ(registry.get<ecs::Handle<Base>>(e)->id(), 1);
    EXPECT_EQ(counter.use_count(), 2);
    registry.replace<ecs::Handle<Base>>(e, std::make_shared<Derived>(counter));
    EXPECT_EQ(counter.use_count(), 2); // the owned object went with the old component
    Derived borrowed(counter);
    registry.replace<ecs::Handle<Base>>(e, &borrowed);
    EXPECT_FALSE(registry.get<ecs::Handle<Base>>(e).owned());
    registry.destroy(e);
    EXPECT_EQ(counter.use_count(), 2); // only `counter` and `borrowed`
}

} // namespace

namespace {

struct Owner {
    ecs::ScopedEntity child;
};

TEST(Registry, ComponentsMayUseTheRegistryWhileItIsDestroyed)
{
    auto registry = std::make_unique<Registry>();
    const Entity parent = registry->create();
    registry->emplace<Owner>(parent, ecs::ScopedEntity(*registry));
    registry->emplace<Name>(registry->get<Owner>(parent).child.entity(), "child");
    registry.reset(); // the owner's scoped entity destroys its child on the way
}

} // namespace
