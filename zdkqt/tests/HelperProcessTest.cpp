// A helper process hands back what it wrote, reads only the files it is
// given, and whatever else it does (crash, abort, hang, allocate without end,
// say nothing, talk nonsense) ends as a failure of the run, never of the caller.
#include "zdkqt/helperprocess/HelperProcess.h"
#include "zdkqt/helperprocess/SanitizerBuild.h"

#include <QMap>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace Zdk {
namespace {

using namespace std::chrono_literals;

// Files by name, each handed over as a fresh memory file.
class MapFileServer : public HelperFileServer {
public:
    bool exists(const QByteArray& name) override { return files.contains(name); }
    int open(const QByteArray& name) override
    {
        if (!files.contains(name))
            return -1;
        const int fd = ::memfd_create("test-file", MFD_CLOEXEC);
        const QByteArray& content = files[name];
        if (::write(fd, content.constData(), std::size_t(content.size())) != content.size())
            return -1;
        ::lseek(fd, 0, SEEK_SET);
        return fd;
    }

    QMap<QByteArray, QByteArray> files;
};

HelperTask doubleTask(const QStringList& arguments, HelperLimits limits = {10s, 512u << 20})
{
    HelperTask task;
    task.program = QStringLiteral(HELPER_DOUBLE);
    task.arguments = arguments;
    task.limits = limits;
    return task;
}

QByteArray resultText(const std::optional<HelperResult>& result)
{
    return result ? QByteArray(result->data(), qsizetype(result->size())) : QByteArray("<none>");
}

TEST(HelperProcess, ServesOnlyTheFilesItIsGivenAndReturnsTheResult)
{
    MapFileServer server;
    server.files.insert("mesh.obj", "v 0 0 0\n");
    struct Case {
        QStringList arguments;
        QByteArray result;
    };
    const Case cases[] = {
        {{QStringLiteral("echo"), QStringLiteral("mesh.obj")}, "v 0 0 0\n"},
        {{QStringLiteral("exists"), QStringLiteral("mesh.obj")}, "yes"},
        {{QStringLiteral("exists"), QStringLiteral("/etc/passwd")}, "no"},
    };
    for (const Case& run : cases) {
        HelperTask task = doubleTask(run.arguments);
        task.files = &server;
        HelperFailure failure;
        const std::optional<HelperResult> result = runHelper(task, failure);
        EXPECT_EQ(resultText(result), run.result) << run.arguments.join(' ').toStdString() << ": "
                                                  << failure.reason.toStdString();
    }

    HelperTask refused = doubleTask({QStringLiteral("echo"), QStringLiteral("/etc/passwd")});
    refused.files = &server;
    HelperFailure failure;
    EXPECT_FALSE(runHelper(refused, failure));
    EXPECT_EQ(failure.kind, HelperFailure::Reported);
    EXPECT_EQ(failure.reason, QStringLiteral("'/etc/passwd' was refused"));
}

TEST(HelperProcess, EveryWayOfEndingBadlyIsAFailure)
{
    struct Case {
        const char* what;
        HelperLimits limits;
        HelperFailure::Kind kind;
        QString reason;
    };
    const Case cases[] = {
        {"segfault", {10s, 512u << 20}, HelperFailure::Crashed, QStringLiteral("its reader crashed (Segmentation fault)")},
        {"abort", {10s, 512u << 20}, HelperFailure::Crashed, QStringLiteral("its reader crashed (Aborted)")},
        {"hang", {300ms, 512u << 20}, HelperFailure::TimedOut, QStringLiteral("reading it did not end within 0.3 seconds")},
        // The sanitizer runtime, which watches the memory of a sanitizer
        // build's helper, ends it with a signal.
        {"allocate", {60s, 256u << 20}, kSanitizerBuild ? HelperFailure::Crashed : HelperFailure::OutOfMemory,
         kSanitizerBuild ? QStringLiteral("its reader crashed (Aborted)")
                         : QStringLiteral("reading it needs more than 256 MB of memory")},
        {"silent", {10s, 512u << 20}, HelperFailure::NoResult, QStringLiteral("its reader ended without a result (status 0)")},
        {"garble", {60s, 512u << 20}, HelperFailure::Crashed, QStringLiteral("its reader sent what no reader sends")},
        {"no-such-task", {10s, 512u << 20}, HelperFailure::NoResult, QStringLiteral("its reader ended without a result (status 5)")},
    };
    for (const Case& run : cases) {
        SCOPED_TRACE(run.what);
        HelperFailure failure;
        EXPECT_FALSE(runHelper(doubleTask({QString::fromLatin1(run.what)}, run.limits), failure));
        EXPECT_EQ(failure.kind, run.kind);
        EXPECT_EQ(failure.reason, run.reason);
    }
}

TEST(HelperProcess, CancellationEndsARunFromAnotherThread)
{
    HelperCancellation cancellation;
    HelperTask task = doubleTask({QStringLiteral("hang")}, {std::chrono::minutes(10), 512u << 20});
    task.cancellation = &cancellation;
    std::thread canceller([&cancellation] {
        std::this_thread::sleep_for(100ms);
        cancellation.cancel();
    });
    HelperFailure failure;
    EXPECT_FALSE(runHelper(task, failure));
    canceller.join();
    EXPECT_EQ(failure.kind, HelperFailure::Cancelled);
    EXPECT_TRUE(cancellation.isCancelled());
}

TEST(HelperProcess, HelperInheritsNoDescriptorBeyondItsChannel)
{
    // Open without close-on-exec, as a careless library might.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    HelperFailure failure;
    const std::optional<HelperResult> result = runHelper(doubleTask({QStringLiteral("descriptors")}), failure);
    ::close(leaked);
    ASSERT_TRUE(result) << failure.reason.toStdString();
    // Standard streams, channel, result and the listing's own descriptor.
    const QList<QByteArray> open = resultText(result).split(' ');
    for (const QByteArray& fd : open)
        EXPECT_LE(fd.toInt(), 5) << resultText(result).constData();
}

TEST(HelperProcess, MissingProgramIsReportedNotRun)
{
    HelperTask task = doubleTask({QStringLiteral("silent")});
    task.program = QStringLiteral("/nonexistent/atelion_importhelper");
    HelperFailure failure;
    EXPECT_FALSE(runHelper(task, failure));
    EXPECT_EQ(failure.kind, HelperFailure::NotStarted);
    EXPECT_TRUE(failure.reason.contains(QStringLiteral("/nonexistent/atelion_importhelper")));
}

} // namespace
} // namespace Zdk
