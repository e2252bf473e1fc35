#include "zdkqt/FileOperations.h"

#include "testing/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

void writeFile(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(FileOperations, WritablePathProbesLeaveNothingBehind)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(Zdk::isWritablePath(dir.path()));
    EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_FALSE(Zdk::isWritablePath(dir.filePath(QStringLiteral("missing.txt"))));

    const QString existing = dir.filePath(QStringLiteral("kept.txt"));
    writeFile(existing, "content");
    EXPECT_TRUE(Zdk::isWritablePath(existing));
    EXPECT_EQ(readFile(existing), QByteArray("content"));
}

// Permissions do not bind the super-user: as root this runs in a child that
// has dropped its privileges.
TEST(FileOperations, ReadOnlyFolderIsNotWritable)
{
    const std::string failure = Zdk::Testing::runUnprivileged([]() -> std::string {
        QTemporaryDir dir;
        if (!dir.isValid())
            return "no temporary folder";
        const QString locked = dir.filePath(QStringLiteral("locked"));
        if (!QDir().mkpath(locked))
            return "no folder to lock";
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const bool writable = Zdk::isWritablePath(locked);
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (writable)
            return "a read-only folder counts as writable";
        if (!QDir(locked).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            return "the probe left a file behind";
        return {};
    });
    EXPECT_EQ(failure, "");
}

TEST(FileOperations, RemoveRecursivelyRemovesTreesAndAcceptsMissingPaths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("tree/a/b/file.txt")));
    EXPECT_TRUE(Zdk::removeRecursively(dir.filePath(QStringLiteral("tree"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("tree"))));
    EXPECT_TRUE(Zdk::removeRecursively(dir.filePath(QStringLiteral("never-existed"))));
}

TEST(FileOperations, RemoveRecursivelyDoesNotFollowLinksOutOfTheTree)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString outside = dir.filePath(QStringLiteral("outside/precious.txt"));
    writeFile(outside);
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("tree"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside")), dir.filePath(QStringLiteral("tree/link"))));
    EXPECT_TRUE(Zdk::removeRecursively(dir.filePath(QStringLiteral("tree"))));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST(FileOperations, CopyDirectoryCopiesTreeAndDropsEmptySubtreesOnRequest)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("src"));
    writeFile(source + QStringLiteral("/top.txt"), "top");
    writeFile(source + QStringLiteral("/sub/.hidden"), "hidden");
    ASSERT_TRUE(QDir().mkpath(source + QStringLiteral("/empty/deeper")));

    const QString kept = dir.filePath(QStringLiteral("kept"));
    EXPECT_TRUE(Zdk::copyDirectory(source, kept, false));
    EXPECT_EQ(readFile(kept + QStringLiteral("/sub/.hidden")), QByteArray("hidden"));
    EXPECT_TRUE(QFileInfo(kept + QStringLiteral("/empty/deeper")).isDir());

    const QString pruned = dir.filePath(QStringLiteral("pruned"));
    EXPECT_TRUE(Zdk::copyDirectory(source, pruned, true));
    EXPECT_EQ(readFile(pruned + QStringLiteral("/top.txt")), QByteArray("top"));
    EXPECT_FALSE(QFileInfo::exists(pruned + QStringLiteral("/empty")));

    // Existing files are never overwritten, and that is reported.
    writeFile(kept + QStringLiteral("/top.txt"), "mine");
    EXPECT_FALSE(Zdk::copyDirectory(source, kept, false));
    EXPECT_EQ(readFile(kept + QStringLiteral("/top.txt")), QByteArray("mine"));

    const QString emptySource = dir.filePath(QStringLiteral("nothing"));
    ASSERT_TRUE(QDir().mkpath(emptySource));
    EXPECT_TRUE(Zdk::copyDirectory(emptySource, dir.filePath(QStringLiteral("nothing-copy")), true));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("nothing-copy"))).isDir());
    EXPECT_FALSE(Zdk::copyDirectory(dir.filePath(QStringLiteral("missing")), dir.filePath(QStringLiteral("x")), false));
}

TEST(FileOperations, CopyDirectoryCopiesLinksAsLinksAndSurvivesLoops)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("src"));
    writeFile(source + QStringLiteral("/a/file.txt"));
    ASSERT_TRUE(QFile::link(QStringLiteral(".."), source + QStringLiteral("/a/loop")));
    ASSERT_TRUE(QFile::link(QStringLiteral("file.txt"), source + QStringLiteral("/a/alias")));

    const QString copy = dir.filePath(QStringLiteral("copy"));
    EXPECT_TRUE(Zdk::copyDirectory(source, copy, false));
    const QFileInfo loop(copy + QStringLiteral("/a/loop"));
    EXPECT_TRUE(loop.isSymLink());
    EXPECT_EQ(QFile::symLinkTarget(copy + QStringLiteral("/a/alias")), copy + QStringLiteral("/a/file.txt"));
    EXPECT_EQ(QDir(copy + QStringLiteral("/a")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("alias"), QStringLiteral("file.txt"), QStringLiteral("loop")}));
}

TEST(FileOperations, CopyPathCopiesASingleFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.filePath(QStringLiteral("one.txt")), "1");
    EXPECT_TRUE(Zdk::copyPath(dir.filePath(QStringLiteral("one.txt")), dir.filePath(QStringLiteral("two.txt")), false));
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("two.txt"))), QByteArray("1"));
}
