#include "zdkqt/DurableFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zdk {
namespace {

std::mutex observerMutex;
std::shared_ptr<const FileStepObserver> observerSlot;

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now; false when the close reports a failed write.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

int openRetrying(const QByteArray& path, int flags, mode_t mode = 0)
{
    int fd;
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// fsync, where EINVAL means the object cannot be synced at all (a special
// file, or a folder on some file systems), not that its bytes were lost.
bool syncDescriptor(int fd, bool invalidMeansSynced)
{
    int result;
    do
        result = ::fsync(fd);
    while (result < 0 && errno == EINTR);
    return result == 0 || (invalidMeansSynced && errno == EINVAL);
}

bool writeAll(int fd, const char* data, std::size_t size)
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

// Copies through user space, for file systems that neither clone nor copy in the kernel.
bool copyThroughBuffer(int from, int to)
{
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        const ssize_t read = ::read(from, buffer.data(), buffer.size());
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        if (!writeAll(to, buffer.data(), std::size_t(read)))
            return false;
    }
}

bool copyDescriptor(int from, int to, off_t size)
{
    if (::ioctl(to, FICLONE, from) == 0)
        return true;
    off_t copied = 0;
    while (copied < size) {
        const ssize_t count = ::copy_file_range(from, nullptr, to, nullptr, std::size_t(size - copied), 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL))
            break; // not between these files: copy the rest by hand
        if (count <= 0)
            return false; // a read error, or the source shrank
        copied += count;
    }
    if (copied == size)
        return true;
    return ::lseek(from, copied, SEEK_SET) == copied && ::lseek(to, copied, SEEK_SET) == copied
           && copyThroughBuffer(from, to);
}

} // namespace

FileStepObserver setFileStepObserver(FileStepObserver observer)
{
    auto next = observer ? std::make_shared<const FileStepObserver>(std::move(observer)) : nullptr;
    std::lock_guard lock(observerMutex);
    std::shared_ptr<const FileStepObserver> previous = std::exchange(observerSlot, std::move(next));
    return previous ? *previous : FileStepObserver();
}

void reportFileStep(FileStep::Kind kind, const QString& path, const QString& to)
{
    std::shared_ptr<const FileStepObserver> observer;
    {
        std::lock_guard lock(observerMutex);
        observer = observerSlot;
    }
    if (observer)
        (*observer)(FileStep{kind, path, to});
}

bool syncFile(const QString& path)
{
    Descriptor file(openRetrying(encoded(path), O_RDONLY));
    if (!file.valid() || !syncDescriptor(file.get(), true))
        return false;
    reportFileStep(FileStep::Sync, path);
    return true;
}

bool syncFolder(const QString& path)
{
    Descriptor folder(openRetrying(encoded(path), O_RDONLY | O_DIRECTORY));
    if (!folder.valid() || !syncDescriptor(folder.get(), true))
        return false;
    reportFileStep(FileStep::Sync, path);
    return true;
}

bool copyFileContent(const QString& from, const QString& to)
{
    const QByteArray target = encoded(to);
    Descriptor source(openRetrying(encoded(from), O_RDONLY));
    struct stat status {};
    if (!source.valid() || ::fstat(source.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    Descriptor destination(openRetrying(target, O_WRONLY | O_CREAT | O_TRUNC, 0666));
    if (!destination.valid())
        return false;
    if (!copyDescriptor(source.get(), destination.get(), status.st_size) || !destination.close()) {
        ::unlink(target.constData());
        return false;
    }
    reportFileStep(FileStep::Write, to);
    return true;
}

bool publishFile(const QString& from, const QString& to)
{
    const QString folder = QFileInfo(to).absolutePath();
    if (!syncFile(from) || !syncFolder(folder) || !renameFile(from, to))
        return false;
    // A failure here leaves the rename to the file system's own schedule;
    // retireFile syncs again before anything depends on it.
    syncFolder(folder);
    return true;
}

bool renameFile(const QString& from, const QString& to)
{
    if (::rename(encoded(from).constData(), encoded(to).constData()) != 0)
        return false;
    reportFileStep(FileStep::Rename, from, to);
    return true;
}

bool linkFile(const QString& path, const QString& link)
{
    if (::link(encoded(path).constData(), encoded(link).constData()) != 0)
        return false;
    reportFileStep(FileStep::Rename, path, link);
    return true;
}

bool removeFile(const QString& path)
{
    if (::unlink(encoded(path).constData()) != 0)
        return false;
    reportFileStep(FileStep::Remove, path);
    return true;
}

bool retireFile(const QString& path)
{
    return syncFolder(QFileInfo(path).absolutePath()) && removeFile(path);
}

} // namespace Zdk
