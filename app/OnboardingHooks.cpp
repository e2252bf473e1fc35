#include "app/OnboardingHooks.h"

#include "app/KxGuiApplication_.h"
#include "app/WelcomeScreenPlugin.h"
#include "app/seams/UsageStatistics.h"
#include "zdkqt/DebugStreams.h"

#include <QMainWindow>
#include <QMenuBar>

namespace Zdk {

namespace {

// GUI thread only: the locked objects are widgets.
int lockCount = 0;
bool savedHideState = false;

QByteArray panelName(int kind)
{
    return kind == kWelcomePanel ? QByteArrayLiteral("Welcome") : QByteArrayLiteral("WhatsNew");
}

void postOnboardingUsage(int kind, const char* name, std::vector<UsageMetric> properties)
{
    recordUsageEvent("ONBOARDING", panelName(kind), "click", name, std::move(properties));
}

void releaseMenuBarLock()
{
    if (--lockCount > 0)
        return;
    KxGuiApplication_* gui = KxGuiApplication_::instance();
    if (gui == nullptr)
        return;
    if (QMenuBar* bar = gui->mainWindow()->menuBar())
        bar->setEnabled(true);
    gui->hideUI(savedHideState);
}

} // namespace

void postOnboardingCloseUsage(int kind, const CloseAnalytics& record)
{
    postOnboardingUsage(kind, "close", {{"elapsed", double(record.elapsed)}});
}

void postOnboardingItemViewUsage(int kind, const ItemViewAnalytics& record)
{
    postOnboardingUsage(kind, "item-view",
                        {{"elapsed", double(record.elapsed)}, {"url", record.url}, {"index", QString::number(record.index)}});
}

void postOnboardingLinkUsage(int kind, const LinkAnalytics& record)
{
    postOnboardingUsage(kind, "link", {{"url", record.url}, {"type", record.type}});
}

void disableMenuBarWhileAlive(QObject* object)
{
    KxGuiApplication_* gui = KxGuiApplication_::instance();
    if (object == nullptr || gui == nullptr)
        return;
    if (lockCount == 0) {
        savedHideState = gui->hideUIAction() != nullptr && gui->hideUIAction()->isChecked();
        gui->hideUI(true);
        if (QMenuBar* bar = gui->mainWindow()->menuBar())
            bar->setEnabled(false);
    }
    ++lockCount;
    QObject::connect(object, &QObject::destroyed, gui, [] { releaseMenuBarLock(); });
}

void DeferredWelcomeScreen::operator()() const
{
    if (plugin != nullptr)
        plugin->displayWelcomeScreenAtStartup();
}

void onboardingMessage(const QString& message)
{
    dbgInfo(kOnboardingChannel).noquote() << message;
}

} // namespace Zdk
