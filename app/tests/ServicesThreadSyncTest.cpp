// Locking a project waits for the background services to drain.
#include "app/ServicesThreadSync.h"
#include "app/tests/LogCapture.h"
#include "ecs/World.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "testing/IsolatedHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using namespace Zdk;

namespace {

struct FakeServices : BackgroundServices {
    int loadsInFlight() const override
    {
        ++loaderChecks;
        return loads.load();
    }
    int pendingPreviewRequests() const override { return previews.load(); }

    std::atomic<int> loads{0};
    std::atomic<int> previews{0};
    mutable std::atomic<int> loaderChecks{0};
};

TEST(ServicesThreadSync, IdleServicesReturnAtOnceWithoutProcessingEvents)
{
    auto owned = std::make_unique<FakeServices>();
    FakeServices* services = owned.get();
    ServicesThreadSync sync(std::move(owned));
    bool eventRan = false;
    QTimer::singleShot(0, [&eventRan] { eventRan = true; });
    sync.sync();
    EXPECT_FALSE(eventRan);
    EXPECT_EQ(services->loaderChecks.load(), 1);
    QCoreApplication::processEvents();
}

TEST(ServicesThreadSync, LockWaitsForTheLoaderThenForThePreviews)
{
    ecs::World world;
    KxCoreApplication_ core(&world);
    auto owned = std::make_unique<FakeServices>();
    FakeServices* services = owned.get();
    ServicesThreadSync sync(std::move(owned));

    services->loads = 2;
    services->previews = 3;
    // The loader drains on its own thread, the previews through GUI events.
    std::thread loader([services] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        services->loads = 0;
    });
    bool previewEventsRanBeforeLoaderDrained = false;
    std::function<void()> answerPreview = [&] {
        if (services->loads.load() > 0)
            previewEventsRanBeforeLoaderDrained = true;
        if (--services->previews > 0)
            QTimer::singleShot(0, answerPreview);
    };
    QTimer::singleShot(0, answerPreview);

    bool locked = false;
    QObject::connect(&core, &KxCoreApplication_::projectAboutToLock, &core, [&] {
        locked = services->loads.load() == 0 && services->previews.load() == 0;
    });
    ASSERT_TRUE(core.newProject());
    ASSERT_TRUE(core.doAction(KxCoreApplication_::LOCK_PROJECT));
    loader.join();
    EXPECT_TRUE(locked) << "the lock went on only once both were idle";
    EXPECT_FALSE(previewEventsRanBeforeLoaderDrained) << "no events are processed while the loader works";
    EXPECT_GT(services->loaderChecks.load(), 1);
}

// A load that never ends (a mesh reader spinning on a damaged file) and a
// preview never answered once froze the program for good when it locked a
// project, and so when it quit.
TEST(ServicesThreadSync, WaitsEndAtTheirLimitsAndAreLogged)
{
    auto owned = std::make_unique<FakeServices>();
    FakeServices* services = owned.get();
    services->loads = 1;
    services->previews = 1;
    ServicesThreadSync sync(std::move(owned), {std::chrono::milliseconds(100), std::chrono::milliseconds(100)});
    Testing::LogCapture log;
    sync.sync();
    QStringList warnings;
    for (const Testing::LoggedLine& line : log.lines())
        if (line.severity == WARNING)
            warnings << line.message;
    EXPECT_EQ(warnings, (QStringList{QStringLiteral("The resources loader is still busy after 0.1 s; going on without it."),
                                     QStringLiteral("Previews are still pending after 0.1 s; going on without them.")}));
}

} // namespace

