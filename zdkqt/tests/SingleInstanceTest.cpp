#include "zdkqt/SingleInstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SingleInstance, AloneUntilAnotherExecutableCarryingTheNameRuns)
{
    EXPECT_TRUE(Zdk::isSingleInstance());

    // A different program whose name extends ours also counts as a copy.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).baseName() + QStringLiteral("Helper");
    const QString copy = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
    QProcess other;
    other.start(copy, {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());
    EXPECT_FALSE(Zdk::isSingleInstance());
    other.kill();
    other.waitForFinished();
    EXPECT_TRUE(Zdk::isSingleInstance());
}
