#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/BackupFiles.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/KxPaintProject.h"
#include "kxapplicationstate/ProjectArchives.h"
#include "kxapplicationstate/ProjectProperties.h"
#include "kxapplicationstate/tests/TestDocument.h"
#include "paintdata/archive/AbstractArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Zdk {
namespace {

using Testing::TestDocument;

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray storedContent(const QString& path)
{
    auto archive = openProjectArchive(path);
    if (!archive)
        return "<unopenable>";
    TestDocument reader;
    reader.load(archive.get());
    return reader.content();
}

class ProjectSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        core = std::make_unique<KxCoreApplication_>(nullptr);
    }

    // Creates a project holding `content`, saves it to robot.wmr and keeps it open and locked.
    void createSavedProject(const QByteArray& content)
    {
        ASSERT_TRUE(core->newProject());
        core->project()->addDocument(&document);
        document.setContent(content);
        ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
        ASSERT_TRUE(core->saveProject(path()));
        ASSERT_EQ(core->project()->path(), path());
    }

    QString path() const { return dir.filePath(QStringLiteral("robot.wmr")); }

    void TearDown() override
    {
        if (core->project() != nullptr)
            core->project()->removeDocument(&document);
        core.reset();
    }

    QTemporaryDir dir;
    std::unique_ptr<KxCoreApplication_> core;
    TestDocument document;
};

TEST_F(ProjectSave, CreatedProjectSavesAndReopensWithItsDocuments)
{
    createSavedProject("first painting");
    EXPECT_FALSE(core->isProjectModified());
    EXPECT_TRUE(core->project()->holdsLock());
    EXPECT_TRUE(QFileInfo::exists(path() + ".tintor_lock"));
    EXPECT_FALSE(QFileInfo::exists(path() + ".lock")) << "the save marker outlives the save";
    EXPECT_FALSE(QFileInfo::exists(path() + ".tmpsave"));

    core->project()->removeDocument(&document);
    ASSERT_TRUE(core->doAction(KxCoreApplication_::CLOSE_PROJECT));
    EXPECT_FALSE(QFileInfo::exists(path() + ".tintor_lock")) << "closing releases the lock";

    ASSERT_TRUE(core->openProject(path()));
    KxPaintProject* reopened = core->project();
    EXPECT_EQ(reopened->displayName(), QStringLiteral("robot"));
    EXPECT_TRUE(reopened->hasWritableFile());
    EXPECT_EQ(reopened->versionAtCreation(), (ProjectVersion{9, 0, 0}));
    EXPECT_EQ(reopened->versionAtLastSave(), (ProjectVersion{9, 0, 0}));
    TestDocument loaded;
    loaded.load(reopened->archive());
    EXPECT_EQ(loaded.content(), QByteArray("first painting"));
}

TEST_F(ProjectSave, IncrementalSaveKeepsDatedBackupAndWritesOnlyChangedDocuments)
{
    createSavedProject("version one");
    TestDocument untouched(QStringLiteral("test/untouched.bin"));
    // An untouched document present in the file must survive the byte copy.
    core->project()->addDocument(&untouched);
    untouched.setContent("kept as is");
    ASSERT_TRUE(core->saveProject(QString(), FULL));

    QString backup;
    core->project()->setBackupHandler([&](const QString& path) { backup = path; });
    const QByteArray before = fileBytes(path());
    document.setContent("version two");
    const int untouchedSaves = untouched.saves;
    ASSERT_TRUE(core->saveProject()); // in place: incremental
    core->project()->removeDocument(&untouched);

    EXPECT_EQ(untouched.saves, untouchedSaves) << "an unchanged document was rewritten";
    ASSERT_FALSE(backup.isEmpty());
    EXPECT_TRUE(QFileInfo(backup).fileName().startsWith(QStringLiteral("robot.")));
    EXPECT_EQ(fileBytes(backup), before) << "the backup is not the previous file";
    EXPECT_EQ(storedContent(path()), QByteArray("version two"));
    auto archive = openProjectArchive(path());
    TestDocument reader(QStringLiteral("test/untouched.bin"));
    reader.load(archive.get());
    EXPECT_EQ(reader.content(), QByteArray("kept as is"));
}

// Measured against a full save of the same content, the worst case: one
// entry that is most of the file, rewritten by every save, also when it grows
// or shrinks and grows back between saves; an unchanged entry after it keeps
// the space it gives up inside the file. (Space given up at the end of the
// file stays in it too, kept for later writes.)
TEST_F(ProjectSave, IncrementalSavesReuseTheSpaceOfReplacedEntries)
{
    constexpr qsizetype KiB = 1024;
    const std::vector<std::vector<qsizetype>> cases = {
        std::vector<qsizetype>(10, 1024 * KiB),
        {600 * KiB, 1024 * KiB, 600 * KiB, 1024 * KiB, 600 * KiB, 1024 * KiB, 600 * KiB, 900 * KiB, 300 * KiB, 1024 * KiB},
        {300 * KiB, 400 * KiB, 500 * KiB, 600 * KiB, 700 * KiB, 800 * KiB, 900 * KiB, 1000 * KiB, 1100 * KiB, 1200 * KiB},
    };
    createSavedProject(QByteArray(1024 * KiB, 'a'));
    TestDocument after(QStringLiteral("test/after.bin"));
    after.setContent(QByteArray(256 * KiB, 'z'));
    core->project()->addDocument(&after);
    const QString fullCopy = dir.filePath(QStringLiteral("full.wmr"));
    for (const auto& sizes : cases) {
        document.setContent(QByteArray(1024 * KiB, 'a'));
        ASSERT_TRUE(core->saveProject(QString(), FULL));
        QByteArray content;
        for (qsizetype i = 0; i < qsizetype(sizes.size()); ++i) {
            content = QByteArray(sizes[i], char('b' + i));
            document.setContent(content);
            ASSERT_TRUE(core->saveProject(QString(), INCREMENTAL));
        }
        EXPECT_EQ(storedContent(path()), content);
        ASSERT_TRUE(core->saveProjectCopy(fullCopy, FULL));
        const qint64 full = QFileInfo(fullCopy).size();
        EXPECT_LE(QFileInfo(path()).size(), full * 5 / 4)
            << "a full save writes " << full << " bytes, the last incremental one " << QFileInfo(path()).size()
            << "; sizes " << sizes.front() << " to " << sizes.back();
    }
    core->project()->removeDocument(&after);
}

TEST_F(ProjectSave, FailedSaveLeavesPreviousFileIntactAndProjectUsable)
{
    createSavedProject("safe content");
    const QByteArray before = fileBytes(path());
    const QString anotherFile = dir.filePath(QStringLiteral("other.wmr"));
    QFile::copy(path(), anotherFile);
    const QByteArray anotherBefore = fileBytes(anotherFile);

    document.setContent("half written");
    document.failPartWay = true;
    QStringList errors;
    const AppLog::Sink previous = AppLog::setSink([&](AppLog::Severity severity, const QString&, const QString& message) {
        if (severity == AppLog::Error)
            errors << message;
    });
    EXPECT_FALSE(core->saveProject()) << "in place";
    AppLog::setSink(previous);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Failed to save project to '%1'").arg(path())});
    EXPECT_FALSE(core->saveProject(anotherFile)) << "over another file";
    EXPECT_FALSE(core->saveProjectCopy(anotherFile)) << "copy over another file";
    EXPECT_FALSE(core->saveProjectAsTemplate(anotherFile)) << "template over another file";

    EXPECT_EQ(fileBytes(path()), before);
    EXPECT_EQ(fileBytes(anotherFile), anotherBefore);
    EXPECT_EQ(storedContent(path()), QByteArray("safe content"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"other.wmr", "robot.wmr", "robot.wmr.tintor_lock"}))
        << "temporary files or markers were left behind";
    EXPECT_EQ(core->project()->path(), path());
    EXPECT_TRUE(core->project()->holdsLock());
    EXPECT_TRUE(core->isProjectModified());

    document.failPartWay = false;
    EXPECT_TRUE(core->saveProject());
    EXPECT_EQ(storedContent(path()), QByteArray("half written"));
}

TEST_F(ProjectSave, SaveCopyLeavesProjectWhereItIs)
{
    createSavedProject("original");
    document.setContent("copied");
    const QString copy = dir.filePath(QStringLiteral("copy.wmr"));
    ASSERT_TRUE(core->saveProjectCopy(copy, FULL));
    EXPECT_EQ(storedContent(copy), QByteArray("copied"));
    EXPECT_EQ(storedContent(path()), QByteArray("original"));
    EXPECT_EQ(core->project()->path(), path());
    EXPECT_TRUE(core->isProjectModified()) << "a copy does not save the project";
    EXPECT_FALSE(core->saveProjectCopy(path())) << "a copy onto the project file itself";
}

TEST_F(ProjectSave, SavingIsRefusedUnlessLocked)
{
    ASSERT_TRUE(core->newProject());
    EXPECT_FALSE(core->saveProject(path()));
    EXPECT_FALSE(QFileInfo::exists(path()));
    ASSERT_TRUE(core->doAction(KxCoreApplication_::LOCK_PROJECT));
    EXPECT_FALSE(core->saveProjectAsTemplate(QString()));
    EXPECT_FALSE(core->saveProject()) << "an in-memory project has no file to save in place";
}

TEST(DatedBackupName, FollowsThePattern)
{
    const QDateTime time(QDate(2024, 3, 5), QTime(14, 7));
    struct Case {
        const char* path;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"/p/robot.wmr", 0, "/p/robot.24.03.05.14_07.wmr"},
        {"/p/robot.wmr", 2, "/p/robot.24.03.05.14_07(2).wmr"},
        {"/p/robot.24.03.05.14_07(2).wmr", 3, "/p/robot.24.03.05.14_07(3).wmr"},
        {"/p/robot.bak", 0, "/p/robot.bak.24.03.05.14_07.wmr"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(datedBackupName(QString::fromLatin1(c.path), time, c.n), QString::fromLatin1(c.expected)) << c.path;
}

TEST(DatedBackupName, NextFreeNameSkipsExistingBackups)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("robot.wmr"));
    QFile(project).open(QIODevice::WriteOnly);
    const QDateTime time = QFileInfo(project).lastModified();
    for (int n : {0, 1})
        QFile(datedBackupName(project, time, n)).open(QIODevice::WriteOnly);
    EXPECT_EQ(backupFilePath(project, true), datedBackupName(project, time, 2));
}

TEST(ProjectPropertiesDocument, ArchiveWithoutEntryReadsAsModifiedWithoutVersions)
{
    ProjectProperties properties(nullptr);
    EXPECT_EQ(properties.state().value, IProjectDocument::State::Modified);
    EXPECT_FALSE(properties.versionAtCreation());
    properties.setValue(QStringLiteral("versionAtLastSave/major"), 9);
    properties.setValue(QStringLiteral("versionAtLastSave/minor"), 0);
    EXPECT_FALSE(properties.versionAtLastSave()) << "a stamp of two keys";

    ProjectProperties fresh;
    EXPECT_EQ(fresh.keys(), QStringList({"versionAtCreation/major", "versionAtCreation/minor",
                                          "versionAtCreation/patch"}));
}

} // namespace
} // namespace Zdk
