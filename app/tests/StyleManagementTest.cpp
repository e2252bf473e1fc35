// The application's style sheet: the compiled-in and user files (with their
// gradient shorthand), the Style menu, watching the file and the Debug UI mode.
#include "app/KxGuiApplication_.h"
#include "app/ShortcutSettings_.h"
#include "app/SingletonHolder.h"
#include "app/Startup.h"
#include "app/StyleManagement.h"
#include "app/tests/EventLoopWait.h"
#include "ecs/World.h"
#include "kxapplicationstate/FileChoosers.h"
#include "testing/IsolatedHome.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Zdk;

namespace {

void wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

using Testing::waitFor;

void click(QWidget* widget, QPoint position)
{
    QMouseEvent press(QEvent::MouseButtonPress, position, widget->mapToGlobal(position), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, position, widget->mapToGlobal(position), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

class StyleManagementTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerApplicationResources();
        QSettings().clear();
        savedDialogs_ = fileDialogFunctions();
        SingletonHolder<ShortcutSettings_>::create();
        KxGuiApplicationHolder::create(world_);
        style_ = std::make_unique<StyleManagement>();
    }
    void TearDown() override
    {
        style_.reset();
        KxGuiApplicationHolder::destroy();
        SingletonHolder<ShortcutSettings_>::destroy();
        fileDialogFunctions() = savedDialogs_;
        qApp->setStyleSheet(QString());
        QSettings().clear();
    }

    QString writeStyleSheet(const QString& name, const QByteArray& content)
    {
        const QString path = folder_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }
    QAction* menuAction(const QString& text)
    {
        auto* menu = KxGuiApplication_::instance()->mainWindow()->findChild<QMenu*>(QStringLiteral("Style"));
        if (menu == nullptr)
            return nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
    void chooseInDialog(const QString& path)
    {
        fileDialogFunctions().openFile = [path](QWidget*, const QString& caption, const QString&, const QString& filter) {
            EXPECT_EQ(caption, QStringLiteral("Select StyleSheet"));
            EXPECT_EQ(filter, QStringLiteral("Qt Style Sheet (*.qss)"));
            return path;
        };
    }

    ecs::World world_;
    std::unique_ptr<StyleManagement> style_;
    QTemporaryDir folder_;
    FileDialogFunctions savedDialogs_;
};

TEST_F(StyleManagementTest, CompiledInStyleSheetIsAppliedWithTheMenuInItsDefaultState)
{
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("debugUI")));
    EXPECT_EQ(QApplication::palette().color(QPalette::Link), QColor(0x37, 0x8e, 0xf0));
    EXPECT_EQ(QApplication::palette().color(QPalette::Disabled, QPalette::LinkVisited), QColor(0x37, 0x8e, 0xf0));

    style_->createStyleMenu();
    for (const char* text : {"Load StyleSheet", "Reload", "Watch modifications", "Reset to default path", "Debug UI"})
        ASSERT_NE(menuAction(QString::fromLatin1(text)), nullptr) << text;
    const QList<QAction*> bar = KxGuiApplication_::instance()->mainWindow()->menuBar()->actions();
    const auto styleMenu = std::find_if(bar.begin(), bar.end(), [](QAction* a) { return a->text() == QStringLiteral("Style"); });
    ASSERT_NE(styleMenu, bar.end());
    ASSERT_NE(styleMenu + 1, bar.end());
    EXPECT_EQ((*(styleMenu + 1))->text(), QStringLiteral("Help")) << "the Style menu comes before the Help menu";
    EXPECT_EQ(menuAction(QStringLiteral("Load StyleSheet"))->toolTip(), QStringLiteral("Current Stylesheet: default"));
    EXPECT_FALSE(menuAction(QStringLiteral("Reload"))->isEnabled());
    EXPECT_FALSE(menuAction(QStringLiteral("Reset to default path"))->isEnabled());
    EXPECT_EQ(menuAction(QStringLiteral("Reload"))->objectName(), QStringLiteral("RELOAD_STYLE"));
    EXPECT_EQ(menuAction(QStringLiteral("Debug UI"))->objectName(), QStringLiteral("DEBUG_UI"));
    EXPECT_TRUE(menuAction(QStringLiteral("Watch modifications"))->isCheckable());
}

TEST_F(StyleManagementTest, UserStyleSheetIsTranslatedAndJoinedAndAnUnreadableOneLeavesNone)
{
    style_->createStyleMenu();
    const QString path = writeStyleSheet(QStringLiteral("user.qss"),
                                         "QFrame {\n  background: qlineargradient(top bottom, #333 0%, #111 100%);\n}\n");
    chooseInDialog(path);
    style_->onOpenStyleSheet();
    EXPECT_EQ(QSettings().value(StyleManagement::kStyleSheetLocationKey).toString(), path);
    EXPECT_EQ(qApp->styleSheet(),
              QStringLiteral("QFrame {background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #333, stop:1 #111);}"));
    EXPECT_TRUE(menuAction(QStringLiteral("Reload"))->isEnabled());
    EXPECT_EQ(menuAction(QStringLiteral("Load StyleSheet"))->toolTip(), QStringLiteral("Current Stylesheet: ") + path);

    QFile::remove(path);
    style_->reload();
    EXPECT_EQ(qApp->styleSheet(), QString()) << "never a partial style sheet";
}

TEST_F(StyleManagementTest, ChoosingAMissingFileClearsTheStyleSheetButKeepsTheStoredPath)
{
    const QString path = writeStyleSheet(QStringLiteral("user.qss"), "QLabel { color: red; }\n");
    QSettings().setValue(StyleManagement::kStyleSheetLocationKey, path);
    style_->reload();
    chooseInDialog(folder_.filePath(QStringLiteral("missing.qss")));
    style_->onOpenStyleSheet();
    EXPECT_EQ(qApp->styleSheet(), QString());
    EXPECT_EQ(StyleManagement::styleSheetPath(), path);

    chooseInDialog(QString()); // cancelled
    style_->onOpenStyleSheet();
    EXPECT_EQ(StyleManagement::styleSheetPath(), path);

    style_->onResetStyleSheetPath();
    EXPECT_EQ(StyleManagement::styleSheetPath(), StyleManagement::kDefaultStyleSheet);
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("debugUI")));
}

TEST_F(StyleManagementTest, WatchedStyleSheetIsAppliedWhenItsFileIsSaved)
{
    const QString path = writeStyleSheet(QStringLiteral("user.qss"), "QLabel { color: red; }\n");
    QSettings().setValue(StyleManagement::kStyleSheetLocationKey, path);
    style_->createStyleMenu();
    menuAction(QStringLiteral("Watch modifications"))->setChecked(true);
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: red; }"));

    writeStyleSheet(QStringLiteral("user.qss"), "QLabel { color: blue; }\n");
    EXPECT_TRUE(waitFor([] { return qApp->styleSheet() == QStringLiteral("QLabel { color: blue; }"); }, 5000));

    menuAction(QStringLiteral("Watch modifications"))->setChecked(false);
    writeStyleSheet(QStringLiteral("user.qss"), "QLabel { color: green; }\n");
    wait(300);
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLabel { color: blue; }"));
}

// Counts the presses it receives.
class PressCounter : public QLabel {
public:
    using QLabel::QLabel;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST_F(StyleManagementTest, DebugUiDescribesTheWidgetUnderTheCursorUntilAClick)
{
    wait(50); // the main window shows itself once started; keep it out of the way
    KxGuiApplication_::instance()->mainWindow()->hide();
    // Away from where other suites' windows appear on a shared display.
    QWidget window;
    window.setObjectName(QStringLiteral("window"));
    window.setGeometry(1500, 780, 300, 200);
    auto* target = new PressCounter(QStringLiteral("target"), &window);
    target->setObjectName(QStringLiteral("target"));
    target->setGeometry(0, 0, 300, 200);
    target->setProperty("sectionTitle", true);
    window.show();
    ASSERT_TRUE(waitFor([&window] { return window.isVisible(); }, 2000));
    wait(100);
    const QPoint inside = target->mapToGlobal(QPoint(50, 50));
    ASSERT_EQ(QApplication::widgetAt(inside), target);

    style_->onDebugUI();
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), QPointF(inside), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    EXPECT_TRUE(target->property("debugUI").toBool());
    QLabel* info = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* label = qobject_cast<QLabel*>(top); label != nullptr && label->isVisible()
                                                      && label->text().startsWith(QStringLiteral("<b>Name:</b>")))
            info = label;
    ASSERT_NE(info, nullptr);
    const QString text = info->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<b>Name:</b> target<br><b>Class:</b> QLabel<br><b>Size:</b> 300,200<br>"
                                               "<b>Parents:</b><ul><li>QWidget (Name: window)</li></ul>"
                                               "<b>Dynamic properties:</b><ul><li>sectionTitle: \"true\"</li>")))
        << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("<li>debugUI: \"true\"</li></ul>"))) << qPrintable(text);
    EXPECT_EQ(info->pos(), inside + QPoint(3, 3));

    info->setText(QStringLiteral("unchanged"));
    QMouseEvent moveAgain(QEvent::MouseMove, QPointF(60, 60), QPointF(inside + QPoint(10, 10)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &moveAgain);
    EXPECT_EQ(info->text(), QStringLiteral("unchanged")) << "the same widget is not described again";

    click(target, QPoint(60, 60));
    EXPECT_EQ(target->presses, 0) << "the click ends the mode without reaching the widget";
    EXPECT_FALSE(target->property("debugUI").isValid());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    click(target, QPoint(60, 60));
    EXPECT_EQ(target->presses, 1);
}

} // namespace
