// The status-bar activity for shelf thumbnail generation, driven by the
// previews manager's signals on a clock the test sets.
#include "app/KxGuiApplication_.h"
#include "app/ShortcutSettings_.h"
#include "app/SingletonHolder.h"
#include "app/ThumbnailManagement.h"
#include "app/seams/PreviewsManager.h"
#include "app/tests/EventLoopWait.h"
#include "ecs/World.h"
#include "testing/IsolatedHome.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <cstdint>

using namespace Zdk;

namespace {

class ThumbnailManagementTest : public testing::Test {
protected:
    // Generation from `start` to `end` on the test clock.
    void generate(std::int64_t start, std::int64_t end)
    {
        now = start;
        emit previews.thumbnailShelfGeneration();
        now = end;
        emit previews.thumbnailShelfGenerated();
    }
    std::int64_t now = 0;
    PreviewsManager_ previews;
    ThumbnailManagement indicator{&previews, [this] { return now; }};
};

TEST_F(ThumbnailManagementTest, ShortGenerationNeverShowsTheIndicator)
{
    generate(1000, 1200);
    EXPECT_FALSE(indicator.isIndicatorShown());
    generate(5000, 5300);
    EXPECT_FALSE(indicator.isIndicatorShown()) << "300 ms is not more than the threshold";
}

TEST_F(ThumbnailManagementTest, ManyShortGenerationsTogetherShowItAndKeepItShown)
{
    std::int64_t start = 10'000;
    generate(start, start + 150);
    generate(start + 200, start + 350);
    EXPECT_FALSE(indicator.isIndicatorShown()) << "300 ms of the last second";
    generate(start + 400, start + 550);
    EXPECT_TRUE(indicator.isIndicatorShown());
    start += 300;
    for (int i = 0; i < 10; ++i, start += 300) {
        now = start;
        emit previews.thumbnailShelfGeneration();
        EXPECT_TRUE(indicator.isIndicatorShown()) << i;
        now = start + 150;
        emit previews.thumbnailShelfGenerated();
        EXPECT_TRUE(indicator.isIndicatorShown()) << i;
    }
    // A start long after the burst measures only its own second.
    now = start + 5000;
    emit previews.thumbnailShelfGeneration();
    EXPECT_FALSE(indicator.isIndicatorShown());
}

TEST_F(ThumbnailManagementTest, LongGenerationShowsItAtItsEndInTheStatusBarUntilASecondLater)
{
    ecs::World world;
    SingletonHolder<ShortcutSettings_>::create();
    KxGuiApplicationHolder::create(world);
    auto activityShown = [] {
        for (const QLabel* label : KxGuiApplication_::instance()->mainWindow()->statusBar()->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Generating thumbnail(s) ..."))
                return true;
        return false;
    };

    now = 2000;
    emit previews.thumbnailShelfGeneration();
    EXPECT_FALSE(indicator.isIndicatorShown()) << "evaluated only at the start and end signals";
    now = 6000;
    emit previews.thumbnailShelfGenerated();
    EXPECT_TRUE(indicator.isIndicatorShown());
    EXPECT_TRUE(activityShown());

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(Testing::waitFor([&] { return !indicator.isIndicatorShown(); }, 3000));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_FALSE(activityShown());

    // A new start while the hide delay runs keeps it shown.
    generate(10'000, 10'500);
    ASSERT_TRUE(indicator.isIndicatorShown());
    now = 10'600;
    emit previews.thumbnailShelfGeneration();
    EXPECT_FALSE(Testing::waitFor([&] { return !indicator.isIndicatorShown(); }, 1300));

    KxGuiApplicationHolder::destroy();
    SingletonHolder<ShortcutSettings_>::destroy();
}

} // namespace
