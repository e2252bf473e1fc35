#include "app/previews/Owner.h"
#include "app/previews/PreviewEngineRegistry.h"
#include "app/previews/SharedPreviewsEngines.h"
#include "testing/IsolatedHome.h"
#include "paintdata/Object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using namespace Zdk;
using namespace Zdk::Previews;

struct Zdk::Previews::PreviewsRequestOptions {
};

namespace {

struct Counted {
    explicit Counted(std::atomic<int>* deletions)
        : deletions_(deletions)
    {
    }
    virtual ~Counted()
    {
        alive = false;
        ++*deletions_;
    }
    std::atomic<int>* deletions_;
    std::atomic<bool> alive{true};
};

class CountingEngine : public MixedPreviewsEngine {
public:
    CountingEngine(std::atomic<int>* deletions, std::uint64_t key)
        : deletions_(deletions)
        , key_(key)
    {
    }
    ~CountingEngine() override { ++*deletions_; }
    std::uint64_t previewKey(const Object&) override { return key_; }
    std::unique_ptr<IPreviewsComputation> computePreviews(const Object&, const PreviewsRequestOptions&) override
    {
        return std::make_unique<IPreviewsComputation>();
    }
    std::uint64_t previewKey(AbstractResource*) override { return key_ + 1; }
    std::unique_ptr<IPreviewsComputation> computePreviews(AbstractResource*, const PreviewsRequestOptions&) override
    {
        return nullptr;
    }

private:
    std::atomic<int>* deletions_;
    std::uint64_t key_;
};

TEST(Owner, OfNullHasNoBlockAndDeletesNothing)
{
    Owner<Counted> owner(nullptr);
    EXPECT_FALSE(owner);
    EXPECT_TRUE(owner.weak().expired());
    EXPECT_FALSE(owner.weak().use());
    owner.reset();
}

TEST(Owner, DestructionWaitsForTheCallInProgressAndDeletesOnce)
{
    std::atomic<int> deletions = 0;
    auto owner = std::make_unique<Owner<Counted>>(new Counted(&deletions));
    const OwnerWeakRef<Counted> weak = owner->weak();
    std::optional<OwnerUse<Counted>> use(weak.use());
    ASSERT_TRUE(*use);

    std::thread destroyer([&owner] { owner.reset(); });
    while (!weak.expired())
        std::this_thread::yield();
    // Expired but still waiting for our use: the object is intact.
    EXPECT_EQ(deletions.load(), 0);
    EXPECT_TRUE((*use)->alive.load());
    EXPECT_FALSE(weak.use()); // a use that starts now backs off
    use.reset();
    destroyer.join();
    EXPECT_EQ(deletions.load(), 1);
}

TEST(Owner, ResetEmptiesTheOwnerOnceAndWeakUsersSeeItExpired)
{
    std::atomic<int> deletions = 0;
    Owner<Counted> owner(new Counted(&deletions));
    OwnerWeakRef<Counted> weak = owner.weak();
    OwnerWeakRef<Counted> copy = weak;
    owner.reset();
    EXPECT_EQ(deletions.load(), 1);
    EXPECT_EQ(owner.get(), nullptr);
    EXPECT_TRUE(owner.weak().expired());
    owner.reset();
    EXPECT_EQ(deletions.load(), 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(copy.use());
}

TEST(Owner, MoveAssignmentDeletesThePreviousObject)
{
    std::atomic<int> deletions = 0;
    Owner<Counted> first(new Counted(&deletions));
    Owner<Counted> second(new Counted(&deletions));
    Counted* kept = second.get();
    first = std::move(second);
    EXPECT_EQ(deletions.load(), 1);
    EXPECT_EQ(first.get(), kept);
    EXPECT_EQ(second.get(), nullptr);
}

TEST(Owner, ConversionToTheSecondBasePointsAtItsSubobjectAndStillDeletesTheWhole)
{
    std::atomic<int> deletions = 0;
    auto* engine = new CountingEngine(&deletions, 10);
    Owner<CountingEngine> concrete(engine);
    const OwnerWeakRef<CountingEngine> weak = concrete.weak();
    Owner<IResourcePreviewsEngine> converted(std::move(concrete));
    EXPECT_EQ(concrete.get(), nullptr);
    EXPECT_EQ(converted.get(), static_cast<IResourcePreviewsEngine*>(engine));
    EXPECT_NE(static_cast<void*>(converted.get()), static_cast<void*>(engine));
    EXPECT_EQ(converted->previewKey(nullptr), 11u);
    EXPECT_FALSE(weak.expired()); // the block travelled with the object
    converted.reset();
    EXPECT_EQ(deletions.load(), 1);
    EXPECT_TRUE(weak.expired());
}

TEST(Owner, ConcurrentUsersNeverCallAfterDestructionBegins)
{
    std::atomic<int> deletions = 0;
    for (int round = 0; round < 20; ++round) {
        auto owner = std::make_unique<Owner<Counted>>(new Counted(&deletions));
        const OwnerWeakRef<Counted> weak = owner->weak();
        std::atomic<int> deadCalls = 0;
        std::atomic<bool> stop = false;
        std::vector<std::thread> users;
        for (int index = 0; index < 4; ++index)
            users.emplace_back([&] {
                while (!stop.load())
                    if (auto use = weak.use(); use && !use->alive.load())
                        ++deadCalls;
            });
        std::this_thread::yield();
        owner.reset();
        stop = true;
        for (std::thread& user : users)
            user.join();
        EXPECT_EQ(deadCalls.load(), 0);
    }
    EXPECT_EQ(deletions.load(), 20);
}

TEST(SharedPreviewsEngines, ForwardAndKeepTheEngineUntilTheLastRegistrationGoes)
{
    std::atomic<int> deletions = 0;
    PreviewEngineRegistry registry;
    {
        auto shared = std::make_shared<CountingEngine>(&deletions, 40);
        registry.registerResourceEngine(
            QStringLiteral("Zdk::ResourcePreset"),
            Owner<IResourcePreviewsEngine>(new SharedResourcePreviewsEngine(shared)));
        registry.registerObjectEngine(QStringLiteral("DataToolPreset"),
                                      Owner<IObjectPreviewsEngine>(new SharedObjectPreviewsEngine(shared)));
    }
    const Object none;
    {
        auto use = registry.objectEngine(QStringLiteral("DataToolPreset")).use();
        ASSERT_TRUE(use);
        EXPECT_EQ(use->previewKey(none), 40u);
        EXPECT_NE(use->computePreviews(none, PreviewsRequestOptions{}), nullptr);
    }
    EXPECT_TRUE(registry.unregisterObjectEngine(QStringLiteral("DataToolPreset")));
    EXPECT_EQ(deletions.load(), 0);
    EXPECT_EQ(registry.resourceEngine(QStringLiteral("Zdk::ResourcePreset")).use()->previewKey(nullptr), 41u);
    EXPECT_TRUE(registry.unregisterResourceEngine(QStringLiteral("Zdk::ResourcePreset")));
    EXPECT_EQ(deletions.load(), 1);
    EXPECT_FALSE(registry.unregisterResourceEngine(QStringLiteral("Zdk::ResourcePreset")));
}

TEST(PreviewEngineRegistry, RegisteringAKeyAgainDropsItsPreviousEngine)
{
    std::atomic<int> deletions = 0;
    PreviewEngineRegistry registry;
    registry.registerObjectEngine(QStringLiteral("DataSourceUniform"),
                                  Owner<IObjectPreviewsEngine>(new CountingEngine(&deletions, 1)));
    const auto first = registry.objectEngine(QStringLiteral("DataSourceUniform"));
    registry.registerObjectEngine(QStringLiteral("DataSourceUniform"),
                                  Owner<IObjectPreviewsEngine>(new CountingEngine(&deletions, 2)));
    EXPECT_EQ(deletions.load(), 1);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(registry.objectEngine(QStringLiteral("DataSourceUniform")).use()->previewKey(Object()), 2u);
    EXPECT_TRUE(registry.objectEngine(QStringLiteral("DataSourceBitmap")).expired());
}

} // namespace
