#include "platform/owned_tree_removal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using Zdk::Platform::TreeRemoval;
using Zdk::Platform::removeOwnedFolderTree;

namespace {

void writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST(OwnedTreeRemoval, RemovesOwnTreeWithoutFollowingLinks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString outside = dir.filePath(QStringLiteral("outside/keep.txt"));
    writeFile(outside);
    const QString tree = dir.filePath(QStringLiteral("tree"));
    writeFile(tree + QStringLiteral("/a/b/c.txt"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("outside")), tree + QStringLiteral("/a/to-outside")));
    ASSERT_TRUE(QFile::link(outside, tree + QStringLiteral("/to-file")));
    ASSERT_TRUE(QFile::link(QStringLiteral("."), tree + QStringLiteral("/a/b/loop")));

    EXPECT_EQ(removeOwnedFolderTree(tree), TreeRemoval::Removed);
    EXPECT_FALSE(QFileInfo::exists(tree));
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST(OwnedTreeRemoval, RefusesLinksAndFilesAtTheTop)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target/keep.txt"));
    writeFile(target);
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("target")), link));

    EXPECT_EQ(removeOwnedFolderTree(link), TreeRemoval::Refused);
    EXPECT_EQ(removeOwnedFolderTree(target), TreeRemoval::Refused);
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(removeOwnedFolderTree(dir.filePath(QStringLiteral("missing"))), TreeRemoval::Missing);
}

TEST(OwnedTreeRemoval, LeavesOtherUsersEntries)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a file to another user needs the super-user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString tree = dir.filePath(QStringLiteral("tree"));
    const QString foreign = tree + QStringLiteral("/sub/foreign.txt");
    writeFile(foreign);
    writeFile(tree + QStringLiteral("/own.txt"));
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);

    EXPECT_EQ(removeOwnedFolderTree(tree), TreeRemoval::Incomplete);
    EXPECT_TRUE(QFileInfo::exists(foreign));
    EXPECT_FALSE(QFileInfo::exists(tree + QStringLiteral("/own.txt")));

    const QString foreignTop = dir.filePath(QStringLiteral("foreign-top"));
    ASSERT_TRUE(QDir().mkpath(foreignTop));
    ASSERT_EQ(::chown(QFile::encodeName(foreignTop).constData(), 65534, 65534), 0);
    EXPECT_EQ(removeOwnedFolderTree(foreignTop), TreeRemoval::Refused);
    EXPECT_TRUE(QFileInfo(foreignTop).isDir());
}
