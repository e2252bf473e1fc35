#include "kxapplicationstate/ArchiveAndLock.h"

#include "kxapplicationstate/ApplicationLog.h"
#include "paintdata/archive/AbstractArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSet>

namespace Zdk {

namespace {

// The lock files this process holds. A lock file carrying our own pid that is
// not in this set was left by an earlier process that had the same pid (pids
// are reused, often within containers), so it is stale even though QLockFile
// sees a live process behind it.
QMutex heldLocksMutex;
QSet<QString> heldLocks;

bool tryTakeLock(QLockFile& lock, const QString& path)
{
    if (lock.tryLock(0))
        return true;
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock.error() != QLockFile::LockFailedError || !lock.getLockInfo(&pid, &host, &application))
        return false;
    {
        QMutexLocker hold(&heldLocksMutex);
        if (pid != QCoreApplication::applicationPid() || heldLocks.contains(path))
            return false;
    }
    return lock.removeStaleLockFile() && lock.tryLock(0);
}

} // namespace

ArchiveAndLock::ArchiveAndLock() = default;

ArchiveAndLock::ArchiveAndLock(std::unique_ptr<AbstractArchive> archive)
{
    *this = std::move(archive);
}

ArchiveAndLock::ArchiveAndLock(ArchiveAndLock&& other) noexcept = default;

ArchiveAndLock& ArchiveAndLock::operator=(ArchiveAndLock&& other) noexcept
{
    if (this != &other) {
        release();
        archive_ = std::move(other.archive_);
        lock_ = std::move(other.lock_);
        lockPath_ = std::move(other.lockPath_);
    }
    return *this;
}

ArchiveAndLock::~ArchiveAndLock()
{
    release();
}

void ArchiveAndLock::release()
{
    // The archive closes its file before the lock file goes, so no other
    // process can take the lock while the file is still open here.
    archive_.reset();
    if (lock_ && lock_->isLocked()) {
        QMutexLocker hold(&heldLocksMutex);
        heldLocks.remove(lockPath_);
    }
    lock_.reset();
}

QString ArchiveAndLock::lockFilePath(const QString& projectFile)
{
    const QFileInfo info(projectFile);
    return info.absoluteDir().filePath(info.fileName() + QStringLiteral(".tintor_lock"));
}

bool ArchiveAndLock::holdsLock() const
{
    return lock_ != nullptr && lock_->isLocked();
}

ArchiveAndLock& ArchiveAndLock::operator=(std::unique_ptr<AbstractArchive> archive)
{
    release();
    archive_ = std::move(archive);
    if (!archive_ || !archive_->isLocationWritable(QUrl()))
        return *this;
    const QString file = archive_->url().toLocalFile();
    if (file.isEmpty())
        return *this;

    // QLockFile creates the file exclusively and writes our pid, host and
    // application name; a lock whose process is gone (or is another program
    // now) is taken over. Age alone never makes a lock stale: a project may
    // stay open for days.
    lockPath_ = lockFilePath(file);
    lock_ = std::make_unique<QLockFile>(lockPath_);
    lock_->setStaleLockTime(0);
    if (tryTakeLock(*lock_, lockPath_)) {
        QMutexLocker hold(&heldLocksMutex);
        heldLocks.insert(lockPath_);
    } else {
        archive_->setAccessMode(ArchiveAccessMode::FixedReadOnly);
        AppLog::error(QStringLiteral("Project"),
                      QCoreApplication::translate(
                          "Zdk::KxPaintProject",
                          "The project is only available in read only because it's locked by another process."));
    }
    return *this;
}

} // namespace Zdk
