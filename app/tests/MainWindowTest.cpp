// Drives the main window through the GUI application object: placement of
// actions and docks, per-mode layouts, undo stacks and a screenshot.
#include "app/KxGuiApplication_.h"
#include "app/LogConsole.h"
#include "app/ShortcutSettings_.h"
#include "app/Startup.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "testing/IsolatedHome.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QEventLoop>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

using namespace Zdk;

namespace {

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerApplicationResources();
        QSettings().clear();
        SingletonHolder<ShortcutSettings_>::create();
        KxGuiApplicationHolder::create(world_);
        gui_ = KxGuiApplication_::instance();
    }
    void TearDown() override
    {
        KxGuiApplicationHolder::destroy();
        SingletonHolder<ShortcutSettings_>::destroy();
    }

    QDockWidget* addPanel(const QString& name, int modes, Qt::DockWidgetArea area = Qt::RightDockWidgetArea,
                          unsigned location = 0)
    {
        auto* content = new QLabel(name);
        content->setObjectName(name);
        content->setWindowTitle(name);
        return gui_->addDockWidget(area, content, modes, QIcon(QStringLiteral("style:ImagesGUI/dock.svg")), location);
    }

    // Lets the queued applicationStarted show the window.
    void start()
    {
        wait(50);
        ASSERT_TRUE(gui_->mainWindow()->isVisible());
    }

    ecs::World world_;
    KxGuiApplication_* gui_ = nullptr;
};

QStringList texts(const QMenu* menu)
{
    QStringList result;
    for (const QAction* action : menu->actions())
        result << (action->isSeparator() ? QStringLiteral("|%1").arg(action->property("groupLocation").toInt())
                                         : action->text());
    return result;
}

TEST_F(MainWindowTest, HelpMenuGroupsActionsWithSeparators)
{
    QMenu* help = gui_->menu(ApplicationMenu::Help);
    QAction bottom(QStringLiteral("bottom"));
    QAction top(QStringLiteral("top"));
    QAction middle(QStringLiteral("middle"));
    QAction top2(QStringLiteral("top2"));
    gui_->addAction(HELP_BOTTOM, &bottom);
    gui_->addAction(HELP_TOP, &top);
    gui_->addAction(HELP_MIDDLE, &middle);
    gui_->addAction(HELP_TOP, &top2);
    EXPECT_EQ(texts(help), (QStringList{"top", "top2", "|1024", "middle", "|2000", "bottom"}));
}

TEST_F(MainWindowTest, SendToActionGoesIntoBothMenusWithoutGroup)
{
    QAction send(QStringLiteral("send"));
    gui_->addAction(ApplicationMenu::SendTo, &send);
    EXPECT_TRUE(gui_->sendToMenu()->actions().contains(&send));
    EXPECT_FALSE(send.property("groupLocation").isValid());
}

TEST_F(MainWindowTest, ViewsMenuSortsByLocationThenCaseInsensitiveText)
{
    addPanel(QStringLiteral("cherry"), 1);
    addPanel(QStringLiteral("Banana"), 1);
    QDockWidget* plugin = addPanel(QStringLiteral("aardvark plugin"), 1, Qt::RightDockWidgetArea, 1);
    addPanel(QStringLiteral("apple"), 1);
    QStringList entries = texts(gui_->viewsMenu());
    entries.removeAll(QStringLiteral("History"));
    EXPECT_EQ(entries, (QStringList{"apple", "Banana", "cherry", "|0", "aardvark plugin"}));
    plugin->widget()->setWindowTitle(QStringLiteral("zebra plugin"));
    EXPECT_EQ(gui_->viewsMenu()->actions().last()->text(), QStringLiteral("zebra plugin"));
}

TEST_F(MainWindowTest, DockWithoutTitleOrNameBecomesUntitled)
{
    auto* content = new QLabel;
    QDockWidget* dock = gui_->addDockWidget(Qt::LeftDockWidgetArea, content, 1, QIcon(), 0);
    EXPECT_EQ(content->windowTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(dock->objectName(), QStringLiteral("Untitled"));
}

TEST_F(MainWindowTest, ReAddingContentReusesEmptiedDock)
{
    QDockWidget* first = addPanel(QStringLiteral("shelf"), 1);
    delete first->widget();
    QDockWidget* second = addPanel(QStringLiteral("shelf"), 1);
    EXPECT_EQ(first, second);
}

TEST_F(MainWindowTest, ModeSwitchRestoresEachModesLayout)
{
    QDockWidget* paint = addPanel(QStringLiteral("paintPanel"), KxMainWindow::EDITION_MODE);
    QDockWidget* bake = addPanel(QStringLiteral("bakePanel"), KxMainWindow::BAKING_MODE);
    QDockWidget* shared = addPanel(QStringLiteral("sharedPanel"), KxMainWindow::EDITION_MODE | KxMainWindow::BAKING_MODE);
    start();
    EXPECT_TRUE(paint->isVisible());
    EXPECT_FALSE(bake->isVisible());

    shared->hide(); // the painting layout has the shared panel closed
    gui_->switchToUIMode(KxMainWindow::BAKING_MODE);
    EXPECT_EQ(gui_->uiMode(), KxMainWindow::BAKING_MODE);
    EXPECT_FALSE(paint->isVisible());
    EXPECT_TRUE(bake->isVisible());
    EXPECT_TRUE(shared->isVisible()); // the baking default shows what belongs to baking
    EXPECT_TRUE(gui_->modeAction(KxMainWindow::BAKING_MODE)->isChecked());

    gui_->switchToUIMode(KxMainWindow::EDITION_MODE);
    EXPECT_TRUE(paint->isVisible());
    EXPECT_FALSE(bake->isVisible());
    EXPECT_FALSE(shared->isVisible());
    QSettings settings;
    EXPECT_TRUE(settings.contains(QStringLiteral("Main window Modern State/state")));
    EXPECT_TRUE(settings.contains(QStringLiteral("Main window Modern State/stateBaking")));
    EXPECT_FALSE(settings.contains(QStringLiteral("Main window Modern State/stateIRay")));
}

TEST_F(MainWindowTest, SwitchingWhileHiddenShowsDocksAgain)
{
    QDockWidget* paint = addPanel(QStringLiteral("paintPanel"), KxMainWindow::EDITION_MODE | KxMainWindow::BAKING_MODE);
    start();
    gui_->hideUIAction()->trigger();
    EXPECT_FALSE(paint->isVisible());
    EXPECT_FALSE(gui_->resetUIAction()->isEnabled());
    gui_->switchToUIMode(KxMainWindow::BAKING_MODE);
    EXPECT_TRUE(paint->isVisible());
    EXPECT_FALSE(gui_->hideUIAction()->isChecked());
    EXPECT_TRUE(gui_->resetUIAction()->isEnabled());
}

TEST_F(MainWindowTest, LayoutBlobRoundTripsAndRefusesOtherVersions)
{
    KxMainWindow* window = gui_->kxMainWindow();
    QByteArray blob = window->currentUIState();
    ASSERT_TRUE(blob.startsWith("MUIState"));
    EXPECT_TRUE(window->restoreUIState(blob));
    blob[8] = 1;
    EXPECT_FALSE(window->restoreUIState(blob));
    EXPECT_FALSE(window->restoreUIState(QByteArray("MUIState"))); // a plain state, and not a valid one
}

TEST_F(MainWindowTest, CorruptStoredLayoutFallsBackToDefault)
{
    QDockWidget* paint = addPanel(QStringLiteral("paintPanel"), KxMainWindow::EDITION_MODE);
    paint->hide();
    QSettings().setValue(QStringLiteral("Main window Modern State/state"), QByteArray("garbage that is not a state"));
    gui_->kxMainWindow()->loadUIState(KxMainWindow::EDITION_MODE);
    EXPECT_FALSE(paint->isHidden());
}

TEST_F(MainWindowTest, UndoStackFollowsTheMode)
{
    QUndoStack painting;
    QUndoStack baking;
    gui_->registerUndoStack(&painting, nullptr, QStringLiteral("Project"), KxMainWindow::EDITION_MODE, {});
    gui_->registerUndoStack(&baking, nullptr, QStringLiteral("Baking"), KxMainWindow::BAKING_MODE, {});
    EXPECT_EQ(gui_->activeUndoStack(), &painting);
    gui_->modeAction(KxMainWindow::EDITION_MODE);
    gui_->switchToUIMode(KxMainWindow::BAKING_MODE);
    EXPECT_EQ(gui_->activeUndoStack(), &baking);
    gui_->switchToUIMode(KxMainWindow::VISUALISATION_MODE);
    EXPECT_EQ(gui_->activeUndoStack(), nullptr);
    gui_->unregisterUndoStack(&baking);
    gui_->unregisterUndoStack(&painting);
}

TEST_F(MainWindowTest, ModeTooltipShowsShortcutOrDisabledReason)
{
    QAction* baking = gui_->modeAction(KxMainWindow::BAKING_MODE);
    EXPECT_EQ(baking->toolTip(), QStringLiteral("Baking (F8)"));
    baking->setShortcut(QKeySequence(QStringLiteral("Shift+B")));
    EXPECT_EQ(baking->toolTip(), QStringLiteral("Baking (Shift+B)"));
    gui_->setAvailableUIModes(KxMainWindow::EDITION_MODE);
    EXPECT_EQ(baking->toolTip(), QStringLiteral("Baking is not available while no project is opened"));
}

TEST_F(MainWindowTest, StatusIndicatorsGetGrowingIds)
{
    const int first = gui_->addStatusIndicator(QStringLiteral("Saving"), false);
    const int second = gui_->addStatusIndicator(QStringLiteral("Exporting"), false);
    EXPECT_EQ(second, first + 1);
    gui_->removeStatusIndicator(first);
    gui_->removeStatusIndicator(12345);
}

TEST_F(MainWindowTest, ScreenshotShowsMenusDocksAndStatusBar)
{
    LogManager_ logManager;
    LogConsole console;
    addPanel(QStringLiteral("TextureSetsView"), KxMainWindow::EDITION_MODE, Qt::LeftDockWidgetArea);
    addPanel(QStringLiteral("shelf"), KxMainWindow::EDITION_MODE, Qt::BottomDockWidgetArea);
    start();
    gui_->mainWindow()->resize(1280, 800);
    logWarning(QStringLiteral("Mesh import"), QStringLiteral("A warning for the status bar"));
    wait(200);
    const QString path = QDir::temp().filePath(QStringLiteral("atelion-main-window.png"));
    ASSERT_TRUE(gui_->mainWindow()->grab().save(path));
    EXPECT_EQ(console.model()->rowCount(), 1);
}

} // namespace
