#pragma once
// A project's archive together with the lock file that tells other processes
// the project file is in use. Assigning an archive takes its lock; an archive
// whose lock another process holds becomes read-only for good.
#include <QString>

#include <memory>

class QLockFile;

namespace Zdk {

class AbstractArchive;

class ArchiveAndLock {
public:
    ArchiveAndLock();
    explicit ArchiveAndLock(std::unique_ptr<AbstractArchive> archive);
    ArchiveAndLock(ArchiveAndLock&& other) noexcept;
    ArchiveAndLock& operator=(ArchiveAndLock&& other) noexcept;
    ~ArchiveAndLock();

    // Releases the archive and then the lock, takes `archive` and locks it
    // when it is writable. An empty pointer only releases.
    ArchiveAndLock& operator=(std::unique_ptr<AbstractArchive> archive);

    AbstractArchive* archive() const { return archive_.get(); }
    // Whether this pair holds the lock file of its archive.
    bool holdsLock() const;

    // "<file>.tintor_lock" beside the archive's local file.
    static QString lockFilePath(const QString& projectFile);

private:
    void release();

    std::unique_ptr<AbstractArchive> archive_;
    std::unique_ptr<QLockFile> lock_;
    QString lockPath_;
};

} // namespace Zdk
