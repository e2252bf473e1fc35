// Runs the atelion program itself.
#include "testing/IsolatedHome.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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

namespace {

// Started from a terminal (one on standard input, as in a shell), the program
// answers on its standard streams, without a display and without waiting on a
// message box.
TEST(Startup, FromATerminalHelpVersionAndErrorsGoToTheStandardStreams)
{
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(::grantpt(terminal), 0);
    ASSERT_EQ(::unlockpt(terminal), 0);
    const QString follower = QString::fromLocal8Bit(::ptsname(terminal));
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, "Mattra 3D Tintor 9.0.0", nullptr},
        {{QStringLiteral("--help")}, 0, "--mesh <meshPath>", nullptr},
        {{QStringLiteral("--help"), QStringLiteral("--version")}, 0, "Mattra 3D Tintor 9.0.0", nullptr},
        {{QStringLiteral("a.wmr"), QStringLiteral("b.wmr")}, 1, nullptr, "Can only specify one project path!"},
        {{QStringLiteral("--no\x1b[2Jsuch")}, 1, nullptr, "Unknown option 'no\\x1b[2Jsuch'."},
    };
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const Case& c : cases) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setStandardInputFile(follower);
        program.start(QStringLiteral(ATELION_EXECUTABLE), c.arguments);
        ASSERT_TRUE(program.waitForFinished(20000)) << c.arguments.join(QLatin1Char(' ')).toStdString();
        const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        const std::string label = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << label;
        EXPECT_EQ(program.exitCode(), c.exitCode) << label;
        if (c.out != nullptr)
            EXPECT_TRUE(out.contains(QLatin1String(c.out))) << label << ": " << out.toStdString();
        else
            EXPECT_TRUE(out.isEmpty()) << label << ": " << out.toStdString();
        if (c.err != nullptr)
            EXPECT_TRUE(err.contains(QLatin1String(c.err))) << label << ": " << err.toStdString();
    }
    ::close(terminal);
}

} // namespace
