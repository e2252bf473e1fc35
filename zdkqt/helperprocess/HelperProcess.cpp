#include "zdkqt/helperprocess/HelperProcess.h"

#include "platform/memory_info.h"
#include "zdkqt/helperprocess/HelperProtocol.h"
#include "zdkqt/helperprocess/SanitizerBuild.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Zdk {
namespace {

using namespace HelperProtocol;
using Clock = std::chrono::steady_clock;

// Closes the descriptor it holds when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : fd_(fd)
    {
    }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Moves a descriptor above the ones the helper's are dup'ed to, so that
// handing it over never dups a descriptor onto itself (which would keep its
// close-on-exec flag).
int aboveHelperDescriptors(int fd)
{
    if (fd < 0 || fd > kResultFd)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kResultFd + 1);
    ::close(fd);
    return moved;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString memoryText(std::uint64_t bytes)
{
    constexpr std::uint64_t mib = std::uint64_t(1) << 20;
    if (bytes >= 1024 * mib)
        return QStringLiteral("%1 GB").arg(double(bytes) / double(1024 * mib), 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / mib);
}

std::vector<QByteArray> helperEnvironment(std::uint64_t memoryBytes)
{
    std::vector<QByteArray> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    if constexpr (kSanitizerBuild) {
        // The sanitizer runtime reserves address space far beyond any limit,
        // so the helper cannot limit its own: the runtime watches the memory
        // the helper uses and the size of each allocation instead, and a
        // report ends it with a signal.
        const QByteArray prefix = QByteArrayLiteral("ASAN_OPTIONS=");
        const QByteArray megabytes = QByteArray::number(qulonglong(memoryBytes >> 20));
        QByteArray options = QByteArrayLiteral("abort_on_error=1:detect_leaks=0:hard_rss_limit_mb=") + megabytes
            + QByteArrayLiteral(":max_allocation_size_mb=") + megabytes;
        const auto existing = std::find_if(entries.begin(), entries.end(),
                                           [&](const QByteArray& entry) { return entry.startsWith(prefix); });
        if (existing != entries.end()) {
            options = existing->mid(prefix.size()) + ':' + options;
            entries.erase(existing);
        }
        entries.push_back(prefix + options);
    }
    return entries;
}

std::vector<char*> pointersTo(std::vector<QByteArray>& strings)
{
    std::vector<char*> pointers;
    for (QByteArray& string : strings)
        pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

struct Spawned {
    pid_t pid = -1;
    int error = 0;
};

Spawned spawn(const QString& program, const QStringList& arguments, std::uint64_t memoryBytes, int channel, int result)
{
    std::vector<QByteArray> argv{QFile::encodeName(program), QByteArray(kMemoryArgument),
                                 QByteArray::number(qulonglong(memoryBytes))};
    for (const QString& argument : arguments)
        argv.push_back(argument.toUtf8());
    std::vector<QByteArray> environment = helperEnvironment(memoryBytes);
    std::vector<char*> argvPointers = pointersTo(argv);
    std::vector<char*> environmentPointers = pointersTo(environment);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_adddup2(&actions, channel, kChannelFd);
    posix_spawn_file_actions_adddup2(&actions, result, kResultFd);
    // The helper starts with every signal at its default and none blocked,
    // whatever this program's threads have set up.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    Spawned spawned;
    spawned.error = posix_spawn(&spawned.pid, argv.front().constData(), &actions, &attributes, argvPointers.data(),
                                environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

// Answers what the helper asks; false when it broke the protocol.
bool answer(int channel, const ReceivedMessage& message, HelperFileServer* files)
{
    if (message.descriptor >= 0) {
        ::close(message.descriptor);
        return false;
    }
    switch (message.kind) {
    case AskExists:
        sendMessage(channel, files != nullptr && files->exists(message.payload) ? Yes : No);
        return true;
    case AskOpen: {
        const Descriptor file(files != nullptr ? files->open(message.payload) : -1);
        if (file.valid())
            sendMessage(channel, OpenedFile, {}, file.get());
        else
            sendMessage(channel, No);
        return true;
    }
    default:
        return false;
    }
}

std::optional<HelperResult> mapResult(int result, std::uint64_t memoryBytes, HelperFailure& failure)
{
    struct stat written {};
    if (::fstat(result, &written) != 0 || written.st_size < 0 || std::uint64_t(written.st_size) > memoryBytes) {
        failure = {HelperFailure::NoResult, QStringLiteral("the result of its reader cannot be taken")};
        return std::nullopt;
    }
    if (written.st_size == 0)
        return HelperResult();
    void* mapped = ::mmap(nullptr, std::size_t(written.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, result, 0);
    if (mapped == MAP_FAILED) {
        failure = {HelperFailure::NoResult, QStringLiteral("the result of its reader cannot be taken")};
        return std::nullopt;
    }
    return HelperResult(mapped, std::size_t(written.st_size));
}

// Waits for a helper that said it is done to end, and reaps it; one that
// does not end in a few seconds is killed.
void endHelper(pid_t pid, int exitWatch)
{
    pollfd ended{exitWatch, POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&ended, 1, 5000);
    while (ready < 0 && errno == EINTR);
    if (ready != 1)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

std::uint64_t defaultHelperMemoryLimit()
{
    constexpr std::uint64_t gib = std::uint64_t(1) << 30;
    return std::max(Platform::memoryInfo().physicalBytes / 2, gib);
}

HelperCancellation::HelperCancellation()
    : event_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

HelperCancellation::~HelperCancellation()
{
    if (event_ >= 0)
        ::close(event_);
}

void HelperCancellation::cancel()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(event_, &one, sizeof one);
}

bool HelperCancellation::isCancelled() const
{
    pollfd check{event_, POLLIN, 0};
    return ::poll(&check, 1, 0) == 1;
}

HelperResult::HelperResult(const void* data, std::size_t size)
    : data_(data)
    , size_(size)
{
}

HelperResult::~HelperResult()
{
    release();
}

HelperResult::HelperResult(HelperResult&& other) noexcept
    : data_(std::exchange(other.data_, nullptr))
    , size_(std::exchange(other.size_, 0))
    , pid_(std::exchange(other.pid_, -1))
    , exitWatch_(std::exchange(other.exitWatch_, -1))
{
}

HelperResult& HelperResult::operator=(HelperResult&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        pid_ = std::exchange(other.pid_, -1);
        exitWatch_ = std::exchange(other.exitWatch_, -1);
    }
    return *this;
}

void HelperResult::adoptEndingHelper(int pid, int exitWatch)
{
    pid_ = pid;
    exitWatch_ = exitWatch;
}

void HelperResult::release()
{
    if (data_ != nullptr)
        ::munmap(const_cast<void*>(data_), size_);
    data_ = nullptr;
    if (pid_ > 0) {
        endHelper(pid_, exitWatch_);
        ::close(exitWatch_);
    }
    pid_ = -1;
    exitWatch_ = -1;
}

QString helperExecutablePath()
{
    const QByteArray named = qgetenv(kHelperPathVariable);
    if (!named.isEmpty())
        return QFile::decodeName(named);
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.canonicalFilePath()).absolutePath() + QLatin1Char('/')
        + QLatin1String(kHelperExecutableName);
}

std::optional<HelperResult> runHelper(const HelperTask& task, HelperFailure& failure)
{
    const auto fail = [&failure](HelperFailure::Kind kind, const QString& reason) {
        failure = {kind, reason};
        return std::nullopt;
    };
    const QString program = task.program.isEmpty() ? helperExecutablePath() : task.program;
    if (!QFileInfo(program).isExecutable())
        return fail(HelperFailure::NotStarted, QStringLiteral("the helper program '%1' is missing").arg(program));
    const std::uint64_t memoryBytes = task.limits.memoryBytes != 0 ? task.limits.memoryBytes : defaultHelperMemoryLimit();

    int pair[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0)
        return fail(HelperFailure::NotStarted, QStringLiteral("no channel to a helper (%1)").arg(systemError(errno)));
    const Descriptor channel(aboveHelperDescriptors(pair[0]));
    Descriptor helperEnd(aboveHelperDescriptors(pair[1]));
    const Descriptor result(
        aboveHelperDescriptors(::memfd_create("atelion-helper-result", MFD_CLOEXEC | MFD_ALLOW_SEALING)));
    if (!channel.valid() || !helperEnd.valid() || !result.valid())
        return fail(HelperFailure::NotStarted, QStringLiteral("no channel to a helper (%1)").arg(systemError(errno)));

    const Spawned spawned = spawn(program, task.arguments, memoryBytes, helperEnd.get(), result.get());
    helperEnd.reset();
    if (spawned.error != 0)
        return fail(HelperFailure::NotStarted,
                    QStringLiteral("the helper program '%1' cannot be started (%2)").arg(program, systemError(spawned.error)));
    // A descriptor that turns readable when the helper ends.
    Descriptor exitWatch(int(::syscall(SYS_pidfd_open, spawned.pid, 0)));

    const auto deadline = Clock::now() + task.limits.time;
    const int cancelled = task.cancellation != nullptr ? task.cancellation->descriptor() : -1;
    bool channelOpen = true;
    bool resultReady = false;
    bool brokeProtocol = false;
    QString reported;
    int status = 0;
    bool exited = false;
    // A result the helper can no longer change, taken while it ends.
    bool sealed = false;
    std::optional<HelperFailure::Kind> stopped;

    const auto takeMessages = [&] {
        ReceivedMessage message;
        while (channelOpen && !brokeProtocol) {
            const ReceiveStatus received = receiveMessage(channel.get(), message, false);
            if (received == ReceiveStatus::WouldBlock)
                return;
            if (received != ReceiveStatus::Received) {
                channelOpen = false;
                brokeProtocol = received == ReceiveStatus::Failed;
                return;
            }
            if (message.kind == ResultReady)
                resultReady = true;
            else if (message.kind == Failed)
                reported = QString::fromUtf8(message.payload);
            else if (!answer(channel.get(), message, task.files))
                brokeProtocol = true;
        }
    };
    const auto reap = [&](int options) {
        pid_t done = 0;
        do
            done = ::waitpid(spawned.pid, &status, options);
        while (done < 0 && errno == EINTR);
        // Reaped by someone else: what it said is all there is to know.
        if (done < 0 && errno == ECHILD)
            status = resultReady ? 0 : (ExitFailed << 8);
        exited = done == spawned.pid || (done < 0 && errno == ECHILD);
    };

    while (!exited) {
        const auto now = Clock::now();
        if (now >= deadline) {
            stopped = HelperFailure::TimedOut;
            break;
        }
        pollfd watched[3];
        int count = 0;
        if (channelOpen)
            watched[count++] = {channel.get(), POLLIN, 0};
        if (exitWatch.valid())
            watched[count++] = {exitWatch.get(), POLLIN, 0};
        if (cancelled >= 0)
            watched[count++] = {cancelled, POLLIN, 0};
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        // Without a descriptor for its end, the helper is looked at now and then.
        if (!exitWatch.valid())
            wait = std::min<decltype(wait)>(wait, 20);
        const int ready = ::poll(watched, nfds_t(count), int(std::min<decltype(wait)>(wait, 60 * 1000)));
        if (ready < 0 && errno != EINTR) {
            stopped = HelperFailure::Crashed;
            break;
        }
        takeMessages();
        if (brokeProtocol) {
            stopped = HelperFailure::Crashed;
            break;
        }
        if (task.cancellation != nullptr && task.cancellation->isCancelled()) {
            stopped = HelperFailure::Cancelled;
            break;
        }
        // The helper unmaps its result before it says it is ready; sealed
        // now, the result can be read while the helper's memory is torn down.
        if (resultReady && reported.isEmpty() && exitWatch.valid()
            && ::fcntl(result.get(), F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0) {
            sealed = true;
            break;
        }
        reap(WNOHANG);
    }
    if (sealed) {
        std::optional<HelperResult> taken = mapResult(result.get(), memoryBytes, failure);
        if (taken)
            taken->adoptEndingHelper(spawned.pid, exitWatch.release());
        else
            endHelper(spawned.pid, exitWatch.get());
        return taken;
    }
    if (!exited) {
        ::kill(spawned.pid, SIGKILL);
        reap(0);
    }
    // What it said just before it ended.
    takeMessages();

    if (stopped == HelperFailure::Cancelled)
        return fail(HelperFailure::Cancelled, QStringLiteral("reading it was cancelled"));
    if (stopped == HelperFailure::TimedOut)
        return fail(HelperFailure::TimedOut, QStringLiteral("reading it did not end within %1 seconds")
                                                 .arg(double(task.limits.time.count()) / 1000.0, 0, 'g', 6));
    if (brokeProtocol)
        return fail(HelperFailure::Crashed, QStringLiteral("its reader sent what no reader sends"));
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU)
            return fail(HelperFailure::TimedOut, QStringLiteral("reading it took too long"));
        if (signal == SIGKILL)
            return fail(HelperFailure::Crashed, QStringLiteral("its reader was killed"));
        return fail(HelperFailure::Crashed,
                    QStringLiteral("its reader crashed (%1)").arg(QString::fromLocal8Bit(strsignal(signal))));
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == ExitOutOfMemory)
        return fail(HelperFailure::OutOfMemory,
                    QStringLiteral("reading it needs more than %1 of memory").arg(memoryText(memoryBytes)));
    if (code == ExitFailed && !reported.isEmpty())
        return fail(HelperFailure::Reported, reported);
    if (code != 0 || !resultReady)
        return fail(HelperFailure::NoResult, QStringLiteral("its reader ended without a result (status %1)").arg(code));

    return mapResult(result.get(), memoryBytes, failure);
}

} // namespace Zdk
