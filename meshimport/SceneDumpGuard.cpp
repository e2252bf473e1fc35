#include "meshimport/SceneDumpGuard.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <string_view>
#include <thread>

#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Zdk {
namespace {

constexpr std::string_view kDumpMagic = "ASSIMP.binary-dump.";

// A dump that takes longer than this to read is treated as damaged: its
// counts send the reader through more data than any real scene holds.
constexpr auto kReadTimeLimit = std::chrono::minutes(2);

enum ChildExit : int { Rewritten = 0, Unreadable = 3, NotWritten = 4 };

bool writeFully(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

[[noreturn]] void rewriteInChild(const QByteArray& dump, int output)
{
    int status = Unreadable;
    try {
        Assimp::Importer importer;
        // Validation refuses strings longer than their buffer, indices out of
        // range and the like: what passes writes out with consistent lengths.
        const aiScene* scene = importer.ReadFileFromMemory(dump.constData(), std::size_t(dump.size()),
                                                           aiProcess_ValidateDataStructure, "assbin");
        if (scene != nullptr) {
            status = NotWritten;
            Assimp::Exporter exporter;
            if (const aiExportDataBlob* blob = exporter.ExportToBlob(scene, "assbin"))
                if (blob->next == nullptr && writeFully(output, static_cast<const char*>(blob->data), blob->size))
                    status = Rewritten;
        }
    } catch (...) {
    }
    // No destructors, no exit handlers: the parent's state is not ours to tear down.
    _exit(status);
}

std::optional<QByteArray> readBack(int fd, QString& error)
{
    struct stat info {};
    if (fstat(fd, &info) != 0 || lseek(fd, 0, SEEK_SET) != 0) {
        error = QStringLiteral("its rewritten copy cannot be read");
        return std::nullopt;
    }
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = QStringLiteral("its rewritten copy cannot be read");
            return std::nullopt;
        }
        done += got;
    }
    return bytes;
}

} // namespace

bool looksLikeSceneDump(const char* head, std::size_t headSize)
{
    return headSize >= kDumpMagic.size() && std::memcmp(head, kDumpMagic.data(), kDumpMagic.size()) == 0;
}

std::optional<QByteArray> rewrittenSceneDump(const QByteArray& dump, QString& error)
{
    const int output = memfd_create("atelion-scene-dump", MFD_CLOEXEC);
    if (output < 0) {
        error = QStringLiteral("no memory file to check it in (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child < 0) {
        error = QStringLiteral("no process to check it in (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(output);
        return std::nullopt;
    }
    if (child == 0)
        rewriteInChild(dump, output);

    const auto deadline = std::chrono::steady_clock::now() + kReadTimeLimit;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR) {
            error = QStringLiteral("its check ended unexpectedly");
            ::close(output);
            return std::nullopt;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            error = QStringLiteral("reading it does not end");
            ::close(output);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }

    std::optional<QByteArray> rewritten;
    if (WIFSIGNALED(status))
        error = QStringLiteral("the reader crashed on it (signal %1)").arg(WTERMSIG(status));
    else if (!WIFEXITED(status) || WEXITSTATUS(status) == Unreadable)
        error = QStringLiteral("it holds no readable scene");
    else if (WEXITSTATUS(status) != Rewritten)
        error = QStringLiteral("its scene cannot be written again");
    else
        rewritten = readBack(output, error);
    ::close(output);
    return rewritten;
}

} // namespace Zdk
