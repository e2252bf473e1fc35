#include "zdkqt/TempDirManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using Zdk::TempDirManager_;

namespace {

bool alone() { return true; }
bool notAlone() { return false; }

void writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Private preferences, a private system temporary folder and no override, so
// that no test touches real preferences or another run's folders.
class TempDirManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sandbox_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, sandbox_.filePath(QStringLiteral("settings")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, sandbox_.filePath(QStringLiteral("settings")));
        savedTmp_ = qgetenv("TMPDIR");
        systemTemp_ = sandbox_.filePath(QStringLiteral("system-temp"));
        QDir().mkpath(systemTemp_);
        qputenv("TMPDIR", systemTemp_.toLocal8Bit());
        qunsetenv("MATTRA_TINTOR_TEMP_LOCATION");
    }

    void TearDown() override
    {
        qunsetenv("MATTRA_TINTOR_TEMP_LOCATION");
        if (savedTmp_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp_);
    }

    QString path(const QString& name) const { return sandbox_.filePath(name); }

    QTemporaryDir sandbox_;
    QByteArray savedTmp_;
    QString systemTemp_;
};

QString runFolderOf(const TempDirManager_& manager)
{
    const Zdk::TempDirEntry* entry = manager.currentEntry();
    return entry && entry->runFolderPath() ? *entry->runFolderPath() : QString();
}

} // namespace

TEST_F(TempDirManagerTest, DefaultRunFolderLiesInSystemTempAndIsRecorded)
{
    QString runFolder;
    {
        TempDirManager_ manager(alone);
        runFolder = runFolderOf(manager);
        ASSERT_FALSE(runFolder.isEmpty());
        EXPECT_EQ(QFileInfo(runFolder).absolutePath(), QFileInfo(systemTemp_).absoluteFilePath());
        EXPECT_TRUE(QFileInfo(runFolder).fileName().startsWith(QStringLiteral("MattraTintor-Tmp-")));
        EXPECT_TRUE(TempDirManager_::pathsToClean().count(runFolder));
        EXPECT_EQ(TempDirManager_::instance(), &manager);
    }
    EXPECT_FALSE(QFileInfo::exists(runFolder));
    EXPECT_EQ(TempDirManager_::instance(), nullptr);
    EXPECT_EQ(TempDirManager_::createTemporaryFile(), nullptr);
}

TEST_F(TempDirManagerTest, EnvironmentRootWinsAndLocksThePreference)
{
    const QString forced = path(QStringLiteral("forced"));
    ASSERT_TRUE(TempDirManager_::setCurrentTempRoot(path(QStringLiteral("preferred"))));
    qputenv("MATTRA_TINTOR_TEMP_LOCATION", forced.toLocal8Bit());

    TempDirManager_ manager(alone);
    EXPECT_EQ(QFileInfo(runFolderOf(manager)).absolutePath(), forced);
    EXPECT_TRUE(TempDirManager_::isTempLocationOverridden());
    EXPECT_FALSE(TempDirManager_::setCurrentTempRoot(path(QStringLiteral("other"))));
    EXPECT_FALSE(manager.setTempDir(Zdk::makeTempDirEntry(QDir(path(QStringLiteral("other"))))));
    EXPECT_EQ(QSettings().value(QStringLiteral("TempDir/currentRoot")).toString(), path(QStringLiteral("preferred")));
}

TEST_F(TempDirManagerTest, UnusablePreferredRootFallsBackToSystemTemp)
{
    writeFile(path(QStringLiteral("a-file")));
    TempDirManager_::setCurrentTempRoot(path(QStringLiteral("a-file/below")));
    TempDirManager_ manager(alone);
    EXPECT_EQ(QFileInfo(runFolderOf(manager)).absolutePath(), QFileInfo(systemTemp_).absoluteFilePath());
}

TEST_F(TempDirManagerTest, OnlyASingleInstanceCleansLeftovers)
{
    const QString leftover = path(QStringLiteral("old/MattraTintor-Tmp-abc123"));
    writeFile(leftover + QStringLiteral("/deep/tile.png"));
    const QString vanished = path(QStringLiteral("old/MattraTintor-Tmp-gone00"));
    TempDirManager_::setPathsToClean({leftover, vanished});

    QString secondRunFolder;
    {
        TempDirManager_ second(notAlone);
        secondRunFolder = runFolderOf(second);
        EXPECT_TRUE(QFileInfo::exists(leftover));
        EXPECT_EQ(TempDirManager_::pathsToClean(), (std::set<QString>{leftover, vanished, secondRunFolder}));
    }

    TempDirManager_ single(alone);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(TempDirManager_::pathsToClean(), (std::set<QString>{runFolderOf(single)}));
}

TEST_F(TempDirManagerTest, CleanupNeverReachesOutsideRunFolders)
{
    const QString victim = path(QStringLiteral("victim"));
    const QString precious = victim + QStringLiteral("/precious.txt");
    writeFile(precious);
    QDir().mkpath(path(QStringLiteral("old")));

    // A recorded "run folder" that is a link to the victim.
    const QString linkedRunFolder = path(QStringLiteral("old/MattraTintor-Tmp-link00"));
    ASSERT_TRUE(QFile::link(victim, linkedRunFolder));
    // A real run folder holding links out to the victim and its file.
    const QString runFolder = path(QStringLiteral("old/MattraTintor-Tmp-real00"));
    writeFile(runFolder + QStringLiteral("/scratch.bin"));
    ASSERT_TRUE(QFile::link(victim, runFolder + QStringLiteral("/escape")));
    ASSERT_TRUE(QFile::link(precious, runFolder + QStringLiteral("/escape-file")));
    // Paths that only pretend to be run folders.
    const QString dotted = path(QStringLiteral("old/../victim/MattraTintor-Tmp-dots00"));
    QDir().mkpath(dotted);
    const QString relative = QStringLiteral("MattraTintor-Tmp-rel000");

    TempDirManager_::setPathsToClean({linkedRunFolder, runFolder, victim, dotted, relative, QStringLiteral("/")});
    TempDirManager_::cleanLeftoverRunFolders();

    EXPECT_TRUE(QFileInfo::exists(precious));
    EXPECT_TRUE(QFileInfo(linkedRunFolder).isSymLink());
    EXPECT_TRUE(QFileInfo(QDir::cleanPath(dotted)).isDir());
    EXPECT_FALSE(QFileInfo::exists(runFolder));
    EXPECT_TRUE(TempDirManager_::pathsToClean().empty());
}

TEST_F(TempDirManagerTest, FoldersHoldingOtherUsersFilesStayRecorded)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a file to another user needs the super-user";
    const QString runFolder = path(QStringLiteral("old/MattraTintor-Tmp-mixed0"));
    const QString foreign = runFolder + QStringLiteral("/foreign.txt");
    writeFile(foreign);
    writeFile(runFolder + QStringLiteral("/own.txt"));
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);

    TempDirManager_::setPathsToClean({runFolder});
    TempDirManager_::cleanLeftoverRunFolders();
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_FALSE(QFileInfo::exists(runFolder + QStringLiteral("/own.txt")));
    EXPECT_EQ(TempDirManager_::pathsToClean(), (std::set<QString>{runFolder}));
}

TEST_F(TempDirManagerTest, FactoriesCreateInsideTheRunFolderOnly)
{
    TempDirManager_ manager(alone);
    const QString runFolder = runFolderOf(manager);

    auto file = TempDirManager_::createTemporaryFile();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->isOpen());
    EXPECT_EQ(QFileInfo(file->fileName()).absolutePath(), runFolder);
    EXPECT_TRUE(QFileInfo(file->fileName()).fileName().startsWith(QStringLiteral("wm_tmp-")));

    auto image = TempDirManager_::createTemporaryFile(QStringLiteral("image.XXXXXX.png"));
    ASSERT_TRUE(image);
    const QString imageName = QFileInfo(image->fileName()).fileName();
    EXPECT_TRUE(imageName.startsWith(QStringLiteral("image.")) && imageName.endsWith(QStringLiteral(".png")));
    EXPECT_NE(imageName, QStringLiteral("image.XXXXXX.png"));

    auto folder = TempDirManager_::createTemporaryDir();
    ASSERT_TRUE(folder);
    EXPECT_EQ(QFileInfo(folder->path()).absolutePath(), runFolder);

    EXPECT_EQ(TempDirManager_::createTemporaryFile(QStringLiteral("../escape-XXXXXX")), nullptr);
    EXPECT_EQ(TempDirManager_::createTemporaryDir(QStringLiteral("../../escape-XXXXXX")), nullptr);
}

TEST_F(TempDirManagerTest, NewRunFolderKeepsTheOldOneUsable)
{
    TempDirManager_ manager(alone);
    int changes = 0;
    QObject::connect(&manager, &TempDirManager_::tempDirChanged, [&] { ++changes; });
    auto early = TempDirManager_::createTemporaryFile();
    ASSERT_TRUE(early);

    writeFile(path(QStringLiteral("a-file")));
    EXPECT_FALSE(manager.setTempDir(Zdk::makeTempDirEntry(QDir(path(QStringLiteral("a-file/below"))))));
    EXPECT_FALSE(manager.setTempDir(nullptr));
    EXPECT_EQ(changes, 0);

    const QString newRoot = path(QStringLiteral("new-root"));
    ASSERT_TRUE(manager.setTempDir(Zdk::makeTempDirEntry(QDir(newRoot))));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(TempDirManager_::currentTempRoot(), newRoot);
    const QString newRunFolder = runFolderOf(manager);
    EXPECT_TRUE(TempDirManager_::pathsToClean().count(newRunFolder));

    auto late = TempDirManager_::createTemporaryFile();
    ASSERT_TRUE(late);
    EXPECT_EQ(QFileInfo(late->fileName()).absolutePath(), newRunFolder);
    EXPECT_EQ(early->write("still writable"), 14);
    EXPECT_TRUE(early->flush());
}
