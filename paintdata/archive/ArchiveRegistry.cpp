#include "paintdata/archive/ArchiveRegistry.h"

#include "paintdata/archive/AbstractArchive.h"

#include <QMetaType>

#include <algorithm>
#include <mutex>
#include <tuple>

namespace Zdk {
namespace {

std::atomic<ArchiveRegistry*> registryInstance{nullptr};

// Archives sort by scheme, then authority, then fully decoded path.
auto sortKey(const QUrl& url)
{
    return std::make_tuple(url.scheme(), url.authority(QUrl::PrettyDecoded), url.path(QUrl::FullyDecoded));
}

void registerMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<AbstractArchive*>();
        qRegisterMetaType<AbstractArchive*>("AbstractArchive*");
    });
}

} // namespace

ArchiveRegistry::ArchiveRegistry()
{
    registerMetaTypes();
    ArchiveRegistry* none = nullptr;
    registryInstance.compare_exchange_strong(none, this);
}

ArchiveRegistry::~ArchiveRegistry()
{
    ArchiveRegistry* self = this;
    registryInstance.compare_exchange_strong(self, nullptr);
    // Waits for lookups still running in other threads.
    QWriteLocker locker(&lock_);
    archives_.clear();
}

ArchiveRegistry* ArchiveRegistry::instance()
{
    return registryInstance.load();
}

qsizetype ArchiveRegistry::lowerBound(const QUrl& url) const
{
    const auto key = sortKey(url);
    const auto it = std::lower_bound(archives_.begin(), archives_.end(), key,
                                     [](const AbstractArchive* archive, const auto& k) { return sortKey(archive->url()) < k; });
    return it - archives_.begin();
}

void ArchiveRegistry::add(AbstractArchive* archive)
{
    QWriteLocker locker(&lock_);
    const auto key = sortKey(archive->url());
    const auto it = std::upper_bound(archives_.begin(), archives_.end(), key,
                                     [](const auto& k, const AbstractArchive* a) { return k < sortKey(a->url()); });
    archives_.insert(it, archive);
}

void ArchiveRegistry::remove(AbstractArchive* archive)
{
    QWriteLocker locker(&lock_);
    AbstractArchive* expected = archive;
    lastHit_.compare_exchange_strong(expected, nullptr);
    const QUrl root = archive->url();
    for (qsizetype i = lowerBound(root); i < archives_.size() && archives_[i]->url() == root; ++i) {
        if (archives_[i] == archive) {
            archives_.removeAt(i);
            return;
        }
    }
    // The root compared equal under the sort key but not as a URL (query or
    // fragment): fall back to a plain search.
    archives_.removeOne(archive);
}

AbstractArchive* ArchiveRegistry::findArchive(const QUrl& url) const
{
    QReadLocker locker(&lock_);
    AbstractArchive* candidate = nullptr;
    for (qsizetype i = lowerBound(url) - 1; i >= 0; --i) {
        AbstractArchive* archive = archives_[i];
        const QUrl root = archive->url();
        if (!candidate) {
            if (root.authority() == url.authority() && root.isParentOf(url))
                candidate = archive;
        } else if (root == candidate->url()) {
            candidate = archive;
        } else {
            break;
        }
    }
    return candidate;
}

AbstractArchive* ArchiveRegistry::findRegisteredArchive(const QUrl& url) const
{
    QReadLocker locker(&lock_);
    const qsizetype position = lowerBound(url);
    if (position < archives_.size() && archives_[position]->url() == url)
        return archives_[position];
    return nullptr;
}

AbstractArchive* ArchiveRegistry::findArchiveWithEntry(const QUrl& url) const
{
    QReadLocker locker(&lock_);
    if (AbstractArchive* hit = lastHit_.load(); hit && hit->quietlyContainsPath(url))
        return hit;
    for (AbstractArchive* archive : archives_) {
        if (archive->quietlyContainsPath(url)) {
            lastHit_.exchange(archive);
            return archive;
        }
    }
    return nullptr;
}

} // namespace Zdk
