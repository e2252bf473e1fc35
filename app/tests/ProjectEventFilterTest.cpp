// Files handed to the application from outside, as drops on a window and as
// the system's file-open requests, become the right project command.
#include "app/ProjectEventFilter.h"
#include "ecs/World.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "testing/IsolatedHome.h"

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QFileOpenEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace Zdk;

namespace {

// Stands for the project management and the mesh import: records the commands.
class CommandRecorder : public QObject {
    Q_OBJECT
public:
    QStringList commands;
public slots:
    void openProject(const QUrl& url) { commands.append(QStringLiteral("openProject ") + url.fileName()); }
    void newProject(const QUrl& url) { commands.append(QStringLiteral("newProject ") + url.fileName()); }
    void onEditMeshSettings(const QUrl& url) { commands.append(QStringLiteral("onEditMeshSettings ") + url.fileName()); }
};

class ProjectEventFilterTest : public testing::Test {
protected:
    void SetUp() override
    {
        core = std::make_unique<KxCoreApplication_>(&world);
        QCoreApplication::processEvents(); // the application starts
        filter = std::make_unique<ProjectEventFilter>();
        filter->setProcessLauncher([this](const QString& program, const QStringList& arguments) {
            launched.append(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')));
            return true;
        });
    }
    void TearDown() override
    {
        filter.reset();
        core.reset();
    }
    void setTargets()
    {
        filter->setTargets(&meshImport, &project, [this] { ++defaultProjectCancelled; });
    }

    // Sends drag-enter, drag-move and drop of `files` to a window; tells
    // which of them the filter took, as "EMD" letters.
    QString drop(const QStringList& files)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls.append(QUrl::fromLocalFile(QStringLiteral("/data/") + file));
        mime.setUrls(urls);
        QWidget window;
        window.setAcceptDrops(true);
        QString taken;
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        enter.ignore();
        QApplication::sendEvent(&window, &enter);
        taken += enter.isAccepted() ? QStringLiteral("E") : QString();
        QDragMoveEvent move(QPoint(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        move.ignore();
        QApplication::sendEvent(&window, &move);
        taken += move.isAccepted() ? QStringLiteral("M") : QString();
        QDropEvent dropped(QPointF(2, 2), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        dropped.ignore();
        QApplication::sendEvent(&window, &dropped);
        taken += dropped.isAccepted() ? QStringLiteral("D") : QString();
        return taken;
    }
    QStringList commands()
    {
        QCoreApplication::processEvents(); // commands are queued
        QStringList all = project.commands + meshImport.commands;
        project.commands.clear();
        meshImport.commands.clear();
        return all;
    }
    void fileOpen(const QString& path)
    {
        QFileOpenEvent event(QUrl::fromLocalFile(path));
        EXPECT_TRUE(QApplication::sendEvent(qApp, &event)) << "a file-open request is always consumed";
    }

    ecs::World world;
    std::unique_ptr<KxCoreApplication_> core;
    std::unique_ptr<ProjectEventFilter> filter;
    CommandRecorder project;
    CommandRecorder meshImport;
    QStringList launched;
    int defaultProjectCancelled = 0;
};

TEST_F(ProjectEventFilterTest, DroppedFilesBecomeTheCommandOfTheirKind)
{
    setTargets();
    const struct {
        const char* file;
        bool projectLoaded;
        const char* command;
    } cases[] = {
        {"robot.wmr", false, "openProject robot.wmr"},
        {"ROBOT.WMR", false, "openProject ROBOT.WMR"},
        {"robot.wmr", true, "openProject robot.wmr"},
        {"head.fbx", false, "newProject head.fbx"},
        {"HEAD.FBX", false, "newProject HEAD.FBX"},
        {"head.v2.obj", true, "onEditMeshSettings head.v2.obj"},
    };
    for (const auto& c : cases) {
        if (c.projectLoaded != (core->state() == KxCoreApplication_::PROJECT_LOADED)) {
            if (c.projectLoaded)
                ASSERT_TRUE(core->newProject());
            else
                ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT)
                            && core->doAction(KxCoreApplication_::CLOSE_PROJECT));
        }
        EXPECT_EQ(drop({QString::fromLatin1(c.file)}), QStringLiteral("EMD")) << c.file;
        EXPECT_EQ(commands(), QStringList{QString::fromLatin1(c.command)}) << c.file;
    }
}

TEST_F(ProjectEventFilterTest, DropsThatAreNotForTheProjectGoOnToTheWindow)
{
    EXPECT_EQ(drop({QStringLiteral("robot.wmr")}), QString()) << "no targets yet";
    setTargets();
    EXPECT_EQ(drop({QStringLiteral("robot.wmr"), QStringLiteral("head.fbx")}), QString()) << "two files";
    EXPECT_EQ(drop({QStringLiteral("notes.txt")}), QString());
    EXPECT_EQ(drop({QStringLiteral("archive.wmr.zip")}), QString());
    EXPECT_EQ(drop({QStringLiteral("fbx")}), QString()) << "a name without a suffix";

    ASSERT_TRUE(core->newProject());
    ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
    EXPECT_EQ(drop({QStringLiteral("head.fbx")}), QString()) << "a mesh while the project is locked";
    EXPECT_EQ(drop({QStringLiteral("robot.wmr")}), QStringLiteral("EMD")) << "a project is still taken";
    ASSERT_TRUE(core->doAction(KxCoreApplication_::CLOSE_PROJECT));
    EXPECT_EQ(commands(), QStringList{QStringLiteral("openProject robot.wmr")});
}

TEST_F(ProjectEventFilterTest, NoDropIsTakenWhileAModalDialogIsOpen)
{
    setTargets();
    QDialog dialog;
    QString taken = QStringLiteral("<not run>");
    QTimer::singleShot(0, &dialog, [&] {
        taken = drop({QStringLiteral("robot.wmr")});
        dialog.reject();
    });
    dialog.exec();
    EXPECT_EQ(taken, QString());
    EXPECT_TRUE(commands().isEmpty());
}

TEST_F(ProjectEventFilterTest, FileOpenBeforeTheTargetsIsCarriedOutOnceTheyAreSet)
{
    fileOpen(QStringLiteral("/data/first.wmr"));
    fileOpen(QStringLiteral("/data/second.wmr"));
    EXPECT_TRUE(commands().isEmpty());
    setTargets();
    EXPECT_EQ(defaultProjectCancelled, 1);
    EXPECT_EQ(commands(), QStringList{QStringLiteral("openProject second.wmr")}) << "the later request replaces";
}

TEST_F(ProjectEventFilterTest, FileOpenWaitsUntilTheApplicationHasStarted)
{
    filter.reset();
    core.reset();
    core = std::make_unique<KxCoreApplication_>(&world); // its start is queued
    filter = std::make_unique<ProjectEventFilter>();
    setTargets();
    ASSERT_NE(core->applicationStage(), KxCoreApplication_::STAGE_STARTED);
    fileOpen(QStringLiteral("/data/robot.wmr"));
    EXPECT_EQ(defaultProjectCancelled, 1);
    EXPECT_TRUE(project.commands.isEmpty());
    for (int pass = 0; pass < 5 && project.commands.isEmpty(); ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(core->applicationStage(), KxCoreApplication_::STAGE_STARTED);
    EXPECT_EQ(commands(), QStringList{QStringLiteral("openProject robot.wmr")});
}

TEST_F(ProjectEventFilterTest, FileOpenWithAProjectOpenStartsASecondInstance)
{
    setTargets();
    ASSERT_TRUE(core->newProject());
    fileOpen(QStringLiteral("/data/-robot.wmr"));
    EXPECT_TRUE(commands().isEmpty()) << "the open project stays";
    EXPECT_EQ(launched, QStringList{QCoreApplication::applicationFilePath() + QStringLiteral(" -- /data/-robot.wmr")});
}

} // namespace

#include "ProjectEventFilterTest.moc"
