#include "platform/processes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using Zdk::Platform::countProcessesByExecutableName;

namespace {

// A copy of sleep(1) under a chosen name, running until the test ends.
std::unique_ptr<QProcess> startRenamedSleeper(const QTemporaryDir& dir, const QString& name)
{
    const QString copy = dir.filePath(name);
    if (!QFile::copy(QStringLiteral("/bin/sleep"), copy))
        return nullptr;
    QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner);
    auto process = std::make_unique<QProcess>();
    process->start(copy, {QStringLiteral("30")});
    if (!process->waitForStarted())
        return nullptr;
    return process;
}

void stop(QProcess& process)
{
    process.kill();
    process.waitForFinished();
}

} // namespace

TEST(Processes, CountsThisProgram)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const auto count = countProcessesByExecutableName(self);
    ASSERT_TRUE(count.has_value());
    EXPECT_GE(*count, 1);
}

TEST(Processes, CountsEveryExecutableWhoseNameContainsTheFragment)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString stem = QStringLiteral("zdkprobe%1").arg(QCoreApplication::applicationPid());
    EXPECT_EQ(countProcessesByExecutableName(stem).value_or(-1), 0);

    auto first = startRenamedSleeper(dir, stem);
    ASSERT_TRUE(first);
    EXPECT_EQ(countProcessesByExecutableName(stem).value_or(-1), 1);

    auto longer = startRenamedSleeper(dir, stem + QStringLiteral("-extended"));
    ASSERT_TRUE(longer);
    EXPECT_EQ(countProcessesByExecutableName(stem).value_or(-1), 2);
    EXPECT_EQ(countProcessesByExecutableName(stem.toUpper()).value_or(-1), 0);

    stop(*first);
    stop(*longer);
}

TEST(Processes, RevealFallsBackToOpeningTheFolderWithAnArgumentList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A folder name a shell would split or run: it must reach the opener intact.
    const QString folder = dir.filePath(QStringLiteral("a b;touch pwned"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/picture.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString record = dir.filePath(QStringLiteral("opened.txt"));
    QFile opener(bin + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '%1.tmp' && mv '%1.tmp' '%1'\n")
                     .arg(record).toUtf8());
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);

    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ":" + oldPath);
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    const bool started = Zdk::Platform::revealInFileManager(file.fileName());
    qputenv("PATH", oldPath);
    ASSERT_TRUE(started);

    for (int i = 0; i < 100 && !QFile::exists(record); ++i)
        QThread::msleep(50);
    QFile result(record);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(result.readAll()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("1"));
    EXPECT_EQ(lines[1], QFileInfo(folder).canonicalFilePath());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("pwned"))));
}

TEST(Processes, RevealOfMissingPathStartsNothing)
{
    EXPECT_FALSE(Zdk::Platform::revealInFileManager(QStringLiteral("/nonexistent/zdk/file")));
}
