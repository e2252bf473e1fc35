// The help, edit and debug menus, the about box and the welcome feature,
// driven through the GUI application object.
#include "app/AboutDialog.h"
#include "app/DebugMenu.h"
#include "app/HelpMenu.h"
#include "app/KxGuiApplication_.h"
#include "app/ShortcutSettings_.h"
#include "app/Startup.h"
#include "app/WelcomeScreenPlugin.h"
#include "app/VersionInfo.h"
#include "kxapplicationstate/KxAppState_.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "paintdata/DataTypeRegistry.h"
#include "paintdata/PaintDataRegistration.h"
#include "paintdata/model/DataContext.h"
#include "kxapplicationstate/RunTimeFeatures.h"
#include "app/seams/OnboardingPanel.h"
#include "app/seams/SharedWidgets.h"
#include "testing/IsolatedHome.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace Zdk;

namespace {

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs `handle` on the next modal dialog once it shows, then closes it.
void onNextModal(std::function<void(QWidget*)> handle)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, handle] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            handle(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Accepted);
        }
    });
    timer->start();
}

OnboardingPanel* openPanel(const QMainWindow* window)
{
    const auto panels = window->findChildren<OnboardingPanel*>();
    return panels.isEmpty() ? nullptr : panels.front();
}

class ShellMenusTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerApplicationResources();
        QSettings().clear();
        setRunTimeFeatureEnabled(VersionChecking, true);
        SingletonHolder<ShortcutSettings_>::create();
        KxGuiApplicationHolder::create(world_);
        gui_ = KxGuiApplication_::instance();
        wait(30);
    }
    void TearDown() override
    {
        KxGuiApplicationHolder::destroy();
        SingletonHolder<ShortcutSettings_>::destroy();
    }

    QStringList helpTexts() const
    {
        QStringList result;
        for (const QAction* action : gui_->menu(ApplicationMenu::Help)->actions())
            if (!action->isSeparator())
                result << action->text();
        return result;
    }

    ecs::World world_;
    KxGuiApplication_* gui_ = nullptr;
};

TEST_F(ShellMenusTest, HelpMenuOffersOnboardingEntriesOnlyWhenAvailable)
{
    {
        WelcomeScreenPlugin welcome(nullptr, true);
        HelpMenu help(&welcome, QStringLiteral("en"));
        const QStringList texts = helpTexts();
        EXPECT_EQ(texts.mid(0, 5), (QStringList{"Tutorials...", "Release notes...", "Documentation...",
                                                "Shortcuts list...", "Scripting documentation"}));
        for (const char* entry : {"Welcome...", "What's new...", "Home screen...", "About Mattra 3D Tintor..."})
            EXPECT_TRUE(texts.contains(QLatin1String(entry))) << entry;
    }
    setRunTimeFeatureEnabled(VersionChecking, false);
    HelpMenu help(nullptr, QStringLiteral("en"));
    const QStringList texts = helpTexts();
    for (const char* entry : {"Welcome...", "What's new...", "Home screen..."})
        EXPECT_FALSE(texts.contains(QLatin1String(entry))) << entry;
    EXPECT_TRUE(texts.contains(QStringLiteral("Export log...")));
}

TEST_F(ShellMenusTest, DebugMenuStandsLeftOfHelp)
{
    DebugMenu debug;
    const QList<QAction*> menus = gui_->mainWindow()->menuBar()->actions();
    const int help = menus.indexOf(gui_->menu(ApplicationMenu::Help)->menuAction());
    ASSERT_GT(help, 0);
    EXPECT_EQ(menus[help - 1]->menu()->objectName(), QStringLiteral("debug"));
}

// The dump lies beside the project, named after it; without a project or a
// document nothing is written. The Iray scene has no service to dump it.
TEST_F(ShellMenusTest, DumpProjectWritesThePaintDocumentBesideTheProject)
{
    if (!DataTypeRegistry::exists()) {
        DataTypeRegistry::create();
        registerPaintDataClasses(*DataTypeRegistry::instance());
    }
    DebugMenu debug;
    QMenu* menu = nullptr;
    for (QAction* entry : gui_->mainWindow()->menuBar()->actions())
        if (entry->menu() != nullptr && entry->menu()->objectName() == QStringLiteral("debug"))
            menu = entry->menu();
    ASSERT_NE(menu, nullptr);
    QAction* dump = nullptr;
    for (QAction* action : menu->actions()) {
        EXPECT_NE(action->text(), QStringLiteral("Dump iRay scene"));
        if (action->text() == QStringLiteral("Dump project"))
            dump = action;
    }
    ASSERT_NE(dump, nullptr);

    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("robot"));
    ASSERT_TRUE(QDir().mkpath(project));
    const QString dumped = project + QStringLiteral(".dump.xml");
    DataContext context;
    const Object document = context.createObject("DataDocument");
    KxAppState_::instance()->setDocument(document);
    dump->trigger();
    EXPECT_FALSE(QFile::exists(dumped));

    KxCoreApplication_* core = KxCoreApplication_::instance();
    ASSERT_TRUE(core->openProject(project));
    dump->trigger();
    QFile file(dumped);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll().contains("<DataDocument>"));
    KxAppState_::instance()->setDocument({});
    core->doAction(KxCoreApplication_::LOCK_PROJECT);
    core->doAction(KxCoreApplication_::CLOSE_PROJECT);
}

TEST_F(ShellMenusTest, ProposedLogNameReplacesEachRunOfForbiddenCharacters)
{
    const QString name = HelpMenu::proposedLogFileName();
    EXPECT_TRUE(name.startsWith(QStringLiteral("Log_Mattra 3D Tintor_9.0.0 build"))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".txt")));
    EXPECT_FALSE(name.contains(QLatin1Char('/')) || name.contains(QLatin1Char(':')));
}

TEST_F(ShellMenusTest, LogExportReplacesAnAgreedFileAndTellsWhenItCannotWrite)
{
    const QString log = KxCoreApplication_::instance()->logFilePath();
    ASSERT_FALSE(log.isEmpty());
    {
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("a logged line\n");
    }
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("exported.txt"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old content");
    }
    EXPECT_TRUE(HelpMenu::exportLogTo(target));
    QFile exported(target);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exported.readAll().contains("a logged line"));

    QString boxName;
    onNextModal([&](QWidget* modal) { boxName = modal->objectName(); });
    EXPECT_FALSE(HelpMenu::exportLogTo(dir.filePath(QStringLiteral("missing-folder/exported.txt"))));
    EXPECT_EQ(boxName, QStringLiteral("export_log_error_message_box"));
}

TEST_F(ShellMenusTest, AboutBoxCopiesTwoVersionLinesAndGrowsWithItsGroup)
{
    AboutDialog dialog(gui_->mainWidget());
    dialog.show();
    wait(20);
    auto* copy = dialog.findChild<QToolButton*>(QStringLiteral("copyToClipboardButton"));
    ASSERT_NE(copy, nullptr);
    copy->click();
    const VersionInfo info = applicationVersionInfo();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("%1, version 9.0.0\nBuild %2 - %3").arg(info.name).arg(info.buildNumber).arg(info.commit));
    auto* version = dialog.findChild<QLabel*>(QStringLiteral("appVersion"));
    EXPECT_FALSE(version->text().contains(QStringLiteral("<a href")));

    auto* group = dialog.findChild<GroupWidget*>(QStringLiteral("additionalInformationGroup"));
    ASSERT_TRUE(group->isCollapsed());
    const int collapsedHeight = dialog.height();
    group->setCollapsed(false);
    wait(20);
    const int expandedHeight = dialog.height();
    EXPECT_GT(expandedHeight, collapsedHeight);
    group->setCollapsed(true);
    for (int turn = 0; turn < 25 && dialog.height() == expandedHeight; ++turn)
        wait(20);
    EXPECT_LT(dialog.height(), expandedHeight);

    qputenv("ZDK_TINTOR_ENHANCED_ABOUT", "");
    AboutDialog enhanced;
    qunsetenv("ZDK_TINTOR_ENHANCED_ABOUT");
    EXPECT_TRUE(enhanced.findChild<QLabel*>(QStringLiteral("appVersion"))->text().contains(QStringLiteral("<a href")));
}

// The engine and the bakers are not in this build, and its unwrapping library
// cannot unwrap yet: none shows a version or offers one to copy. This test pins
// their absence and changes as each of them lands.
TEST_F(ShellMenusTest, AboutBoxListsComponentsNotInThisBuildWithoutVersions)
{
    AboutDialog dialog(gui_->mainWidget());
    auto* group = dialog.findChild<GroupWidget*>(QStringLiteral("additionalInformationGroup"));
    ASSERT_NE(group, nullptr);
    QStringList rows;
    for (const QLabel* label : group->findChildren<QLabel*>())
        rows << label->text();
    for (const char* name : {"Engine", "Bakers", "Auto-unwrap (experimental)"})
        EXPECT_TRUE(rows.contains(QStringLiteral("%1<br><i>not available in this build</i>").arg(QLatin1String(name))))
            << name << " in " << rows.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(group->findChildren<QToolButton*>(QStringLiteral("copyToClipboardButton")).isEmpty());
}

TEST_F(ShellMenusTest, FirstStartShowsTheWelcomePanelThenTheHomeScreen)
{
    WelcomeScreenPlugin plugin(nullptr, true);
    runWelcomeScreenStartup(QStringLiteral("en"), &plugin);
    OnboardingPanel* panel = openPanel(gui_->mainWindow());
    ASSERT_NE(panel, nullptr);
    QSettings settings;
    EXPECT_TRUE(settings.value(QStringLiteral("Onboarding/WelcomeAlreadyShown")).toBool());
    EXPECT_FALSE(settings.contains(QStringLiteral("Onboarding/WhatsNewLastShownMajor")));
    EXPECT_FALSE(gui_->mainWindow()->menuBar()->isEnabled());

    bool homeScreenShown = false;
    onNextModal([&](QWidget* modal) {
        homeScreenShown = modal->objectName() == QStringLiteral("WelcomeScreen");
        modal->findChild<QCheckBox*>(QStringLiteral("dontDisplayAgain"))->setChecked(true);
    });
    panel->close();
    for (int turn = 0; turn < 50 && !homeScreenShown; ++turn)
        wait(20);
    EXPECT_TRUE(homeScreenShown);
    EXPECT_TRUE(gui_->mainWindow()->menuBar()->isEnabled());
    EXPECT_TRUE(QSettings().value(QStringLiteral("WelcomeScreen/dontDisplay")).toBool());
}

// "Next" turns the local pages and reports the page left; on the last page,
// and without any page, it has nothing to turn to.
TEST_F(ShellMenusTest, WelcomePanelNextTurnsTheLocalPages)
{
    QTemporaryDir content;
    for (const char* name : {"1-intro.html", "2-layers.html"}) {
        QFile page(content.filePath(QLatin1String(name)));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(QByteArray("<p>") + name + "</p>");
    }
    qputenv("MATTRA_TINTOR_WELCOME_DATA_PATH", content.path().toLocal8Bit());
    OnboardingPanel* panel = WelcomeScreenPlugin::showWelcomePanel(QStringLiteral("en"), false);
    qunsetenv("MATTRA_TINTOR_WELCOME_DATA_PATH");
    ASSERT_NE(panel, nullptr);
    auto* next = panel->findChild<QPushButton*>(QStringLiteral("nextButton"));
    auto* page = panel->findChild<QTextBrowser*>(QStringLiteral("pages"));
    ASSERT_TRUE(next && page);
    QStringList viewed;
    QObject::connect(panel, &OnboardingPanel::itemViewedEvent,
                     [&](double, const QString& url, int index) { viewed << QStringLiteral("%1 %2").arg(index).arg(url); });
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("1-intro")));
    ASSERT_TRUE(next->isEnabled());
    next->click();
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("2-layers")));
    EXPECT_EQ(viewed, QStringList{QStringLiteral("0 ") + QUrl::fromLocalFile(content.filePath(QStringLiteral("1-intro.html"))).toString()});
    EXPECT_FALSE(next->isEnabled());
    delete panel;

    QTemporaryDir empty;
    qputenv("MATTRA_TINTOR_WELCOME_DATA_PATH", empty.path().toLocal8Bit());
    panel = WelcomeScreenPlugin::showWelcomePanel(QStringLiteral("en"), false);
    qunsetenv("MATTRA_TINTOR_WELCOME_DATA_PATH");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->findChild<QPushButton*>(QStringLiteral("nextButton"))->isEnabled());
    EXPECT_FALSE(panel->findChild<QPushButton*>(QStringLiteral("rightLink"))->isEnabled());
    EXPECT_TRUE(panel->findChild<QTextBrowser*>(QStringLiteral("pages"))->toPlainText().contains(
        QStringLiteral("not available in this build")));
    delete panel;
}

TEST_F(ShellMenusTest, WhatsNewFollowsTheStoredVersion)
{
    struct Case {
        int major, minor, patch;
        bool panel;
    };
    const Case cases[] = {{8, 5, 3, true}, {9, 0, 0, false}, {10, 2, 1, false}};
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/onboarding");
    for (const Case& c : cases) {
        QSettings settings;
        settings.setValue(QStringLiteral("Onboarding/WelcomeAlreadyShown"), true);
        settings.setValue(QStringLiteral("Onboarding/WhatsNewLastShownMajor"), c.major);
        settings.setValue(QStringLiteral("Onboarding/WhatsNewLastShownMinor"), c.minor);
        settings.setValue(QStringLiteral("Onboarding/WhatsNewLastShownPatch"), c.patch);
        settings.sync();
        QDir().mkpath(cache);
        runWelcomeScreenStartup(QStringLiteral("en"), nullptr);
        OnboardingPanel* panel = openPanel(gui_->mainWindow());
        EXPECT_EQ(panel != nullptr, c.panel) << c.major;
        EXPECT_EQ(!QDir(cache).exists(), c.panel) << c.major;
        QSettings after;
        EXPECT_EQ(after.value(QStringLiteral("Onboarding/WhatsNewLastShownMajor")).toInt(), 9);
        EXPECT_EQ(after.value(QStringLiteral("Onboarding/WhatsNewLastShownPatch")).toInt(), 0);
        if (panel != nullptr) {
            delete panel;
            wait(10);
        }
    }
}

TEST_F(ShellMenusTest, PanelsOffTouchNoKeyAndAChosenHiddenUiSurvivesAPanel)
{
    setRunTimeFeatureEnabled(VersionChecking, false);
    runWelcomeScreenStartup(QStringLiteral("en"), nullptr);
    EXPECT_TRUE(QSettings().childGroups().isEmpty());
    EXPECT_EQ(WelcomeScreenPlugin::showWelcomePanel(QStringLiteral("en"), false), nullptr);

    setRunTimeFeatureEnabled(VersionChecking, true);
    gui_->hideUIAction()->setChecked(true);
    OnboardingPanel* first = WelcomeScreenPlugin::showWelcomePanel(QStringLiteral("en"), false);
    OnboardingPanel* second = WelcomeScreenPlugin::showWhatsNewPanel(QStringLiteral("en"), false);
    ASSERT_TRUE(first && second);
    delete first;
    EXPECT_FALSE(gui_->mainWindow()->menuBar()->isEnabled());
    delete second;
    EXPECT_TRUE(gui_->mainWindow()->menuBar()->isEnabled());
    EXPECT_TRUE(gui_->hideUIAction()->isChecked());
}

} // namespace
