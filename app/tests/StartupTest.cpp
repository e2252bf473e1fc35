// Runs the atelion program itself.
#include "testing/IsolatedHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QSet<QString> threadNames(qint64 pid)
{
    QSet<QString> names;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly))
            names.insert(QString::fromUtf8(comm.readAll()).trimmed());
    }
    return names;
}

TEST(Startup, TestOptionRunsTheNamedThreadsAndEndsByItself)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(ATELION_EXECUTABLE), {QStringLiteral("--test")});
    ASSERT_TRUE(program.waitForStarted());
    // Linux keeps 15 characters of a thread name.
    const QSet<QString> expected{QStringLiteral("Loading Thread"), QStringLiteral("GPU Render Thre"),
                                 QStringLiteral("Preview Thread"), QStringLiteral("GPU Worker Thre"),
                                 QStringLiteral("Resources crawl")};
    QSet<QString> seen;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 8000 && !seen.contains(expected)) {
        seen = threadNames(program.processId());
        QThread::msleep(100);
    }
    EXPECT_TRUE(seen.contains(expected)) << QStringList(seen.values()).join(QLatin1Char(',')).toStdString();
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_GE(clock.elapsed(), 9000); // it stops by itself after ten seconds, not at once
}

TEST(Startup, TestDependenciesEndsBeforeAnyService)
{
    QProcess program;
    program.start(QStringLiteral(ATELION_EXECUTABLE), {QStringLiteral("--test-dependencies")});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 0);
}

} // namespace
