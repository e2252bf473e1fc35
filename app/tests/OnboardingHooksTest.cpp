// The menu-bar lock held by onboarding panels and their usage forwarders.
#include "app/KxGuiApplication_.h"
#include "app/OnboardingHooks.h"
#include "app/ShortcutSettings_.h"
#include "app/SingletonHolder.h"
#include "app/seams/UsageStatistics.h"
#include "ecs/World.h"
#include "testing/IsolatedHome.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Zdk;

namespace {

class OnboardingHooksTest : public testing::Test {
protected:
    void SetUp() override
    {
        SingletonHolder<ShortcutSettings_>::create();
        KxGuiApplicationHolder::create(world_);
        gui_ = KxGuiApplication_::instance();
    }
    void TearDown() override
    {
        KxGuiApplicationHolder::destroy();
        SingletonHolder<ShortcutSettings_>::destroy();
        setUsageEventCollector({});
    }
    bool menuBarEnabled() const { return gui_->mainWindow()->menuBar()->isEnabled(); }
    bool uiHidden() const { return gui_->hideUIAction()->isChecked(); }

    ecs::World world_;
    KxGuiApplication_* gui_ = nullptr;
};

TEST_F(OnboardingHooksTest, MenuBarStaysLockedUntilTheLastLockedObjectIsGone)
{
    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    disableMenuBarWhileAlive(first.get());
    EXPECT_FALSE(menuBarEnabled());
    EXPECT_TRUE(uiHidden());
    disableMenuBarWhileAlive(second.get());

    first.reset();
    EXPECT_FALSE(menuBarEnabled()) << "one object still holds the lock";
    EXPECT_TRUE(uiHidden());
    second.reset();
    EXPECT_TRUE(menuBarEnabled());
    EXPECT_FALSE(uiHidden());
}

TEST_F(OnboardingHooksTest, UiHiddenByTheUserStaysHiddenAfterTheLock)
{
    gui_->hideUI(true);
    {
        QObject panel;
        disableMenuBarWhileAlive(&panel);
        EXPECT_FALSE(menuBarEnabled());
    }
    EXPECT_TRUE(menuBarEnabled());
    EXPECT_TRUE(uiHidden());
}

TEST_F(OnboardingHooksTest, PanelAnalyticsBecomeUsageEventsOfThePanelKind)
{
    std::vector<UsageEvent> events;
    setUsageEventCollector([&events](const UsageEvent& event) { events.push_back(event); });
    OnboardingCloseUsage{kWelcomePanel}({2.5f});
    OnboardingItemViewUsage{kWhatsNewPanel}({QStringLiteral("https://a.example/item"), 3, 1.0f});
    OnboardingLinkUsage{kWhatsNewPanel}({QStringLiteral("https://a.example/"), QStringLiteral("button")});

    ASSERT_EQ(events.size(), 3u);
    const char* labels[] = {"close", "item-view", "link"};
    const char* panels[] = {"Welcome", "WhatsNew", "WhatsNew"};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].group, QByteArray("ONBOARDING"));
        EXPECT_EQ(events[i].category, QByteArray(panels[i]));
        EXPECT_EQ(events[i].action, QByteArray("click"));
        EXPECT_EQ(events[i].label, QByteArray(labels[i]));
    }
    EXPECT_EQ(std::get<double>(events[0].metrics.at(0).value), 2.5);
    ASSERT_EQ(events[1].metrics.size(), 3u);
    EXPECT_EQ(events[1].metrics[2].name, QByteArray("index"));
    EXPECT_EQ(std::get<QString>(events[1].metrics[2].value), QStringLiteral("3"));
    EXPECT_EQ(std::get<QString>(events[2].metrics[1].value), QStringLiteral("button"));
}

} // namespace
