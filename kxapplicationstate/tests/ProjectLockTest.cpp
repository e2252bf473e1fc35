#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/ArchiveAndLock.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectArchives.h"
#include "kxapplicationstate/tests/TestDocument.h"
#include "paintdata/archive/ArchiveRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Zdk {
namespace {

class ProjectLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A real project file to open.
        KxPaintProject project(KxPaintProject::NewInMemory{}, QStringLiteral("lock_test"), nullptr);
        ASSERT_TRUE(project.saveCopy(path(), FULL));
        previousSink = AppLog::setSink([this](AppLog::Severity severity, const QString&, const QString& message) {
            if (severity == AppLog::Error)
                errors.append(message);
        });
    }
    void TearDown() override { AppLog::setSink(previousSink); }

    QString path() const { return dir.filePath(QStringLiteral("shared.wmr")); }

    QString probe(const QStringList& arguments, QProcess& process)
    {
        process.start(QStringLiteral(LOCK_PROBE_EXECUTABLE), arguments);
        if (!process.waitForStarted() || !process.waitForReadyRead(20000))
            return QStringLiteral("<no answer>");
        return QString::fromLocal8Bit(process.readLine()).trimmed();
    }

    ArchiveRegistry registry;
    QTemporaryDir dir;
    QStringList errors;
    AppLog::Sink previousSink;
};

TEST_F(ProjectLock, SecondProcessOpensLockedProjectReadOnly)
{
    KxPaintProject first(KxPaintProject::Open{}, path(), nullptr);
    ASSERT_TRUE(first.holdsLock());
    ASSERT_TRUE(first.hasWritableFile());

    QProcess second;
    EXPECT_EQ(probe({QStringLiteral("open"), path()}, second), QStringLiteral("read-only"));
    second.waitForFinished();
    EXPECT_TRUE(first.holdsLock()) << "the second process took the lock away";
}

TEST_F(ProjectLock, SecondProjectInSameProcessIsReadOnlyAndCannotSaveInPlace)
{
    KxPaintProject first(KxPaintProject::Open{}, path(), nullptr);
    KxPaintProject second(KxPaintProject::Open{}, path(), nullptr);
    EXPECT_TRUE(first.holdsLock());
    EXPECT_FALSE(second.holdsLock());
    EXPECT_FALSE(second.hasWritableFile());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0],
              QStringLiteral("The project is only available in read only because it's locked by another process."));
    EXPECT_FALSE(second.save(QString(), INCREMENTAL));
}

TEST_F(ProjectLock, LockOfKilledProcessIsTakenOver)
{
    QProcess holder;
    ASSERT_EQ(probe({QStringLiteral("open"), path(), QStringLiteral("hold")}, holder), QStringLiteral("writable"));
    {
        KxPaintProject whileHeld(KxPaintProject::Open{}, path(), nullptr);
        EXPECT_FALSE(whileHeld.hasWritableFile());
    }
    holder.kill(); // SIGKILL: the lock file stays behind with a dead pid
    holder.waitForFinished();
    ASSERT_TRUE(QFileInfo::exists(ArchiveAndLock::lockFilePath(path())));

    KxPaintProject after(KxPaintProject::Open{}, path(), nullptr);
    EXPECT_TRUE(after.holdsLock());
    EXPECT_TRUE(after.hasWritableFile());
}

TEST_F(ProjectLock, SaveKilledHalfwayLeavesPreviousFileOpenableAndSavable)
{
    QFile original(path());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();

    QProcess saver;
    ASSERT_EQ(probe({QStringLiteral("save"), path(), QStringLiteral("64")}, saver), QStringLiteral("halfway"));
    saver.kill();
    saver.waitForFinished();

    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before) << "the killed save touched the project file";
    original.close();

    KxPaintProject after(KxPaintProject::Open{}, path(), nullptr);
    ASSERT_TRUE(after.start());
    EXPECT_TRUE(after.hasWritableFile()) << "the dead saver's lock was not taken over";
    Testing::TestDocument document;
    document.setContent("after the crash");
    after.addDocument(&document);
    EXPECT_TRUE(after.save(QString(), FULL)) << "the half-written temporary file blocks the next save";
}

TEST_F(ProjectLock, StaleLockCarryingOurOwnPidIsTakenOver)
{
    // A lock left by an earlier run that had the pid we have now.
    {
        QLockFile earlier(ArchiveAndLock::lockFilePath(path()));
        ASSERT_TRUE(earlier.tryLock(0));
        QFile copy(ArchiveAndLock::lockFilePath(path()));
        ASSERT_TRUE(copy.copy(dir.filePath(QStringLiteral("saved_lock"))));
    }
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("saved_lock")), ArchiveAndLock::lockFilePath(path())));

    KxPaintProject project(KxPaintProject::Open{}, path(), nullptr);
    EXPECT_TRUE(project.holdsLock());
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
} // namespace Zdk
