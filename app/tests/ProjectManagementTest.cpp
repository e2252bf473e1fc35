// Drives the File menu's project commands on the real core application, with
// message boxes and file dialogs answered as a user would.
#include "app/KxGuiApplication_.h"
#include "app/ProjectManagement.h"
#include "app/ShortcutSettings_.h"
#include "app/SingletonHolder.h"
#include "app/Startup.h"
#include "testing/IsolatedHome.h"
#include "ecs/World.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/NewProjectDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Zdk;

namespace {

// Answers the next modal message box whose object name ends with
// "_message_box", or the next file dialog, once it is shown.
class ModalAnswerer : public QObject {
public:
    void answerMessageBox(QMessageBox::StandardButton button) { answers_.push_back([button](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || !box->objectName().endsWith(QStringLiteral("_message_box")))
            return false;
        box->button(button)->click();
        return true;
    }); start(); }
    void answerFileDialog(const QString& path) { answers_.push_back([path](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (dialog == nullptr)
            return false;
        if (path.isEmpty()) {
            dialog->reject();
            return true;
        }
        // Typed as a user would: the dialog's own folder loads asynchronously.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (edit == nullptr)
            return false;
        edit->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
        return true;
    }); start(); }
    // Chooses the mesh in the new-project dialog and accepts it.
    void answerNewProjectDialog(const QString& meshPath) { answers_.push_back([meshPath](QWidget* widget) {
        auto* dialog = qobject_cast<NewProjectDialog*>(widget);
        if (dialog == nullptr)
            return false;
        dialog->setMeshFile(meshPath);
        dialog->accept();
        return true;
    }); start(); }
    bool done() const { return answers_.empty(); }

private:
    void start()
    {
        if (timer_.isActive())
            return;
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || answers_.empty())
                return;
            if (answers_.front()(modal))
                answers_.erase(answers_.begin());
            if (answers_.empty())
                timer_.stop();
        }, Qt::UniqueConnection);
        timer_.start();
    }
    QTimer timer_;
    std::vector<std::function<bool(QWidget*)>> answers_;
};

class ProjectManagementTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerApplicationResources();
        QSettings().clear();
        SingletonHolder<ShortcutSettings_>::create();
        KxGuiApplicationHolder::create(world_);
        management_ = std::make_unique<ProjectManagement>(false, false);
        core_ = KxCoreApplication_::instance();
    }
    void TearDown() override
    {
        if (core_->state() != KxCoreApplication_::PROJECT_CLOSED) {
            core_->doAction(KxCoreApplication_::LOCK_PROJECT);
            core_->doAction(KxCoreApplication_::CLOSE_PROJECT);
        }
        management_.reset();
        KxGuiApplicationHolder::destroy();
        SingletonHolder<ShortcutSettings_>::destroy();
    }
    QAction* action(const char* name) const
    {
        return KxGuiApplication_::instance()->mainWidget()->findChild<QAction*>(QString::fromLatin1(name));
    }
    void trigger(const char* name)
    {
        QAction* found = management_->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(found, nullptr) << name;
        found->trigger();
    }
    void newProject()
    {
        const QString mesh = folder_.filePath(QStringLiteral("mesh.obj"));
        QFile(mesh).open(QIODevice::WriteOnly);
        answerer_.answerNewProjectDialog(mesh);
        trigger("NEW_PROJECT");
    }
    QString savedNewProject(const QString& name)
    {
        newProject();
        answerer_.answerFileDialog(folder_.filePath(name));
        trigger("SAVE_PROJECT");
        return folder_.filePath(name + QStringLiteral(".wmr"));
    }

    ecs::World world_;
    std::unique_ptr<ProjectManagement> management_;
    KxCoreApplication_* core_ = nullptr;
    ModalAnswerer answerer_;
    QTemporaryDir folder_;
};

TEST_F(ProjectManagementTest, SaveOfANewProjectAsksForANameAndAddsTheSuffix)
{
    newProject();
    ASSERT_EQ(core_->state(), KxCoreApplication_::PROJECT_LOADED);
    ASSERT_TRUE(management_->findChild<QAction*>(QStringLiteral("SAVE_PROJECT"))->isEnabled());

    // A capitalised suffix is not the project suffix.
    answerer_.answerFileDialog(folder_.filePath(QStringLiteral("painted.WMR")));
    trigger("SAVE_PROJECT");
    EXPECT_TRUE(answerer_.done());
    const QString saved = folder_.filePath(QStringLiteral("painted.WMR.wmr"));
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_EQ(core_->state(), KxCoreApplication_::PROJECT_LOADED) << "Save keeps the project open";
    EXPECT_EQ(management_->recentFiles(), QStringList{saved});
    EXPECT_FALSE(core_->isProjectModified());

    // Unmodified: closes without a prompt.
    trigger("CLOSE_PROJECT");
    EXPECT_EQ(core_->state(), KxCoreApplication_::PROJECT_CLOSED);
    EXPECT_FALSE(management_->findChild<QAction*>(QStringLiteral("SAVE_PROJECT"))->isEnabled());
}

TEST_F(ProjectManagementTest, UnsavedChangesPromptProtectsTheProject)
{
    newProject();
    ASSERT_TRUE(core_->isProjectModified()) << "a new project has never been written";

    answerer_.answerMessageBox(QMessageBox::Cancel);
    trigger("CLOSE_PROJECT");
    EXPECT_EQ(core_->state(), KxCoreApplication_::PROJECT_LOADED);

    // Save, then a cancelled save dialog: still open, the close is abandoned.
    answerer_.answerMessageBox(QMessageBox::Save);
    answerer_.answerFileDialog(QString());
    EXPECT_FALSE(management_->canClose(nullptr));
    EXPECT_TRUE(answerer_.done());
    EXPECT_EQ(core_->state(), KxCoreApplication_::PROJECT_LOADED);

    // Save with a name: written, then closed.
    answerer_.answerMessageBox(QMessageBox::Save);
    answerer_.answerFileDialog(folder_.filePath(QStringLiteral("kept")));
    EXPECT_TRUE(management_->canClose(nullptr));
    EXPECT_EQ(core_->state(), KxCoreApplication_::PROJECT_CLOSED);
    EXPECT_TRUE(QFileInfo::exists(folder_.filePath(QStringLiteral("kept.wmr"))));

    newProject();
    answerer_.answerMessageBox(QMessageBox::Discard);
    trigger("CLOSE_PROJECT");
    EXPECT_EQ(core_->state(), KxCoreApplication_::PROJECT_CLOSED);
}

// A new project is writable until it is saved elsewhere; only a project that
// cannot be saved where it lies, like an unpacked project folder, is read only.
TEST_F(ProjectManagementTest, WindowTitleCallsOnlyProjectsThatCannotBeSavedInPlaceReadOnly)
{
    const QWidget* window = KxGuiApplication_::instance()->mainWindow();
    const auto title = [window] { return window->windowTitle().toStdString(); };
    const QString saved = savedNewProject(QStringLiteral("robot"));
    ASSERT_TRUE(QFileInfo::exists(saved));
    EXPECT_NE(title().find("robot"), std::string::npos) << title();
    EXPECT_EQ(title().find("Read only"), std::string::npos) << title();
    core_->doAction(KxCoreApplication_::LOCK_PROJECT);
    core_->doAction(KxCoreApplication_::CLOSE_PROJECT);

    ASSERT_TRUE(core_->newProject());
    EXPECT_NE(title().find("Untitled"), std::string::npos) << title();
    EXPECT_EQ(title().find("Read only"), std::string::npos) << title();
    core_->doAction(KxCoreApplication_::LOCK_PROJECT);
    core_->doAction(KxCoreApplication_::CLOSE_PROJECT);

    const QString unpacked = folder_.filePath(QStringLiteral("unpacked"));
    ASSERT_TRUE(QDir().mkpath(unpacked));
    ASSERT_TRUE(core_->openProject(unpacked));
    EXPECT_NE(title().find("unpacked (Read only)"), std::string::npos) << title();
}

TEST_F(ProjectManagementTest, RecentFilesKeepFifteenDistinctEntriesMostRecentFirst)
{
    QStringList older;
    for (int index = 0; index < 20; ++index)
        older << QStringLiteral("/nowhere/%1.wmr").arg(index);
    QSettings().setValue(QStringLiteral("project_management/recent_file_list"), older);
    EXPECT_EQ(management_->recentFiles(), older.mid(0, 15));

    const QString first = savedNewProject(QStringLiteral("first"));
    trigger("CLOSE_PROJECT");
    EXPECT_EQ(QSettings().value(QStringLiteral("project_management/recent_files_list")).toStringList().value(0), first);

    // Opening it again through its recent-file entry leaves one entry.
    management_->openProject(QUrl::fromLocalFile(first));
    ASSERT_EQ(core_->state(), KxCoreApplication_::PROJECT_LOADED);
    const QStringList recent = management_->recentFiles();
    EXPECT_EQ(recent.count(first), 1);
    EXPECT_EQ(recent.first(), first);
    EXPECT_EQ(recent.size(), 15);
    EXPECT_EQ(recent.last(), older[13]);

    management_->openProject(QUrl::fromLocalFile(folder_.filePath(QStringLiteral("missing.wmr"))));
    EXPECT_EQ(core_->state(), KxCoreApplication_::PROJECT_CLOSED) << "the open project was closed first";
    EXPECT_EQ(management_->recentFiles().first(), first);
}

TEST_F(ProjectManagementTest, SaveAsWritesANewFileAndLeavesThePreviousOne)
{
    const QString first = savedNewProject(QStringLiteral("one"));
    answerer_.answerFileDialog(folder_.filePath(QStringLiteral("two.wmr")));
    trigger("SAVE_AS_PROJECT");
    const QString second = folder_.filePath(QStringLiteral("two.wmr"));
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    EXPECT_EQ(QFileInfo(core_->project()->path()).absoluteFilePath(), QFileInfo(second).absoluteFilePath());
    EXPECT_EQ(management_->recentFiles().mid(0, 2), (QStringList{second, first}));
}

} // namespace

namespace {

int topLevelMenuCount()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<QMenu*>(widget) != nullptr ? 1 : 0;
    return count;
}

// Without a main window the submenus have no parent: the commands delete them.
// The debug option offers no "Save as old project...", which this build cannot write.
TEST(ProjectManagementWithoutWindowTest, LeavesNoMenuBehindAndOffersNoOldProjectSave)
{
    const int before = topLevelMenuCount();
    {
        ProjectManagement management(false, true);
        EXPECT_EQ(topLevelMenuCount(), before + 2);
        EXPECT_EQ(management.findChild<QAction*>(QStringLiteral("SAVE_AS_OLD_PROJECT")), nullptr);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(widget))
                for (const QAction* action : menu->actions())
                    EXPECT_NE(action->text(), QStringLiteral("Save as old project..."));
    }
    EXPECT_EQ(topLevelMenuCount(), before);
}

} // namespace
