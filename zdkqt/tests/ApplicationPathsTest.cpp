#include "zdkqt/ApplicationPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ApplicationPaths, FoldersBesideTheExecutable)
{
    const QString appDir = QCoreApplication::applicationDirPath();
    EXPECT_EQ(Zdk::applicationResourcesPath(), appDir + QStringLiteral("/resources"));
    EXPECT_EQ(Zdk::applicationResourceFilePath(QStringLiteral("a/b.txt")), appDir + QStringLiteral("/resources/a/b.txt"));
    EXPECT_EQ(Zdk::applicationPluginFilePath(QStringLiteral("p")), appDir + QStringLiteral("/PlugIns/p"));
    EXPECT_TRUE(Zdk::userDocumentsPath().endsWith(QStringLiteral("/atelion-tests/atelion-tests")));
}

TEST(ApplicationPaths, ResourceLookupFallsBackOutsideAnInstall)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(Zdk::resolveResourcePath(QStringLiteral("no-such-entry"), dir.path()), QDir(dir.path()).absolutePath());
    EXPECT_EQ(Zdk::documentationIndexPath(dir.path() + QStringLiteral("/docs")),
              dir.path() + QStringLiteral("/docs/index.html"));
}

TEST(ApplicationPaths, RelativeAndAbsoluteConversions)
{
    EXPECT_EQ(Zdk::absolutePathFrom(QStringLiteral("b/../c.txt"), QStringLiteral("/base")), QStringLiteral("/base/c.txt"));
    EXPECT_EQ(Zdk::absolutePathFrom(QStringLiteral("/abs/x"), QStringLiteral("/base")), QStringLiteral("/abs/x"));
    EXPECT_EQ(Zdk::relativePathTo(QStringLiteral("/base/d/e"), QStringLiteral("/base")), QStringLiteral("d/e"));
    EXPECT_EQ(Zdk::relativePathTo(QStringLiteral("/other/e"), QStringLiteral("/base")), QStringLiteral("../other/e"));
    EXPECT_EQ(Zdk::relativePathTo(QStringLiteral("rel/e"), QStringLiteral("/base")), QStringLiteral("rel/e"));
}

TEST(ApplicationPaths, EnsureParentFolderCreatesTheContainingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(Zdk::ensureParentFolder(dir.filePath(QStringLiteral("x/y/file.txt"))));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("x/y"))).exists());
    EXPECT_TRUE(Zdk::ensureParentFolder(dir.filePath(QStringLiteral("x/y/file.txt"))));
}
