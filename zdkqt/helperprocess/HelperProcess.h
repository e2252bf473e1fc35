#pragma once
// Runs one task of the program's helper executable in a process of its own,
// started with posix_spawn (never a bare fork of this multi-threaded program)
// under a time and a memory limit. Whatever an outside file does to a library
// there (a crash, an abort, a read that never ends, allocation without bound)
// becomes a message here, and the program goes on as it was.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Zdk {

struct HelperLimits {
    std::chrono::milliseconds time{std::chrono::minutes(1)};
    // Address space the helper may take; 0 chooses defaultHelperMemoryLimit().
    std::uint64_t memoryBytes = 0;
};

// Half the machine's physical memory, and at least 1 GiB.
std::uint64_t defaultHelperMemoryLimit();

// Ends the runs it is handed to, from any thread, at once.
class HelperCancellation {
public:
    HelperCancellation();
    ~HelperCancellation();
    HelperCancellation(const HelperCancellation&) = delete;
    HelperCancellation& operator=(const HelperCancellation&) = delete;

    void cancel();
    bool isCancelled() const;
    // Readable once cancelled.
    int descriptor() const { return event_; }

private:
    int event_ = -1;
};

// The files a helper may read, by the names it asks for.
class HelperFileServer {
public:
    virtual ~HelperFileServer() = default;
    virtual bool exists(const QByteArray& name) = 0;
    // A descriptor open for reading `name`, which the runner closes once it
    // has handed it over; -1 when the helper may not read it.
    virtual int open(const QByteArray& name) = 0;
};

// What the helper wrote as its result, mapped read-only. The helper may still
// be ending while its result is read; it is reaped when the result goes.
class HelperResult {
public:
    HelperResult() = default;
    HelperResult(const void* data, std::size_t size);
    ~HelperResult();
    HelperResult(HelperResult&& other) noexcept;
    HelperResult& operator=(HelperResult&& other) noexcept;

    const char* data() const { return static_cast<const char*>(data_); }
    std::size_t size() const { return size_; }

    // Takes the helper (its process id and a descriptor readable once it
    // has ended) to reap when the result goes.
    void adoptEndingHelper(int pid, int exitWatch);

private:
    void release();

    const void* data_ = nullptr;
    std::size_t size_ = 0;
    int pid_ = -1;
    int exitWatch_ = -1;
};

struct HelperFailure {
    enum Kind {
        NotStarted,
        // The helper said why, in a sentence of its own (`reason`).
        Reported,
        Crashed,
        TimedOut,
        OutOfMemory,
        Cancelled,
        // It ended without a result and without saying why.
        NoResult,
    };
    Kind kind = NotStarted;
    // A complete sentence when Reported; otherwise what happened, to follow
    // the file's name ("... cannot be read: <reason>").
    QString reason;
};

struct HelperTask {
    // The task's name and its own arguments.
    QStringList arguments;
    HelperLimits limits;
    HelperFileServer* files = nullptr;
    const HelperCancellation* cancellation = nullptr;
    // The executable; empty for helperExecutablePath().
    QString program;
};

// The helper's result, or nothing with `failure` filled.
std::optional<HelperResult> runHelper(const HelperTask& task, HelperFailure& failure);

// The environment variable that names the helper executable, for programs
// that do not sit beside it (tests, fuzz targets, benchmarks).
inline constexpr const char* kHelperPathVariable = "ATELION_IMPORT_HELPER";
inline constexpr const char* kHelperExecutableName = "atelion_importhelper";

// The executable that kHelperPathVariable names, else the one beside this
// program's own executable.
QString helperExecutablePath();

} // namespace Zdk
