#pragma once
// The one process-wide list of live archives, through which any URL is mapped
// to the archive that holds it. The core application creates it before any
// archive registers and destroys it after the last one is gone.
#include <QList>
#include <QReadWriteLock>
#include <QUrl>

#include <atomic>

namespace Zdk {

class AbstractArchive;

class ArchiveRegistry {
public:
    // Becomes the process-wide instance when there is none yet.
    ArchiveRegistry();
    ~ArchiveRegistry();
    ArchiveRegistry(const ArchiveRegistry&) = delete;
    ArchiveRegistry& operator=(const ArchiveRegistry&) = delete;

    static ArchiveRegistry* instance();

    // Inserts after every archive whose root sorts before or equal to its root,
    // so archives with equal roots keep their registration order.
    void add(AbstractArchive* archive);
    void remove(AbstractArchive* archive);

    AbstractArchive* findArchive(const QUrl& url) const;
    AbstractArchive* findRegisteredArchive(const QUrl& url) const;
    AbstractArchive* findArchiveWithEntry(const QUrl& url) const;

private:
    // First position whose archive does not sort before `url`.
    qsizetype lowerBound(const QUrl& url) const;

    mutable QReadWriteLock lock_;
    QList<AbstractArchive*> archives_;
    mutable std::atomic<AbstractArchive*> lastHit_{nullptr};
};

} // namespace Zdk
