#include "zdkqt/LruFileCache.h"

#include "zdkqt/DebugStreams.h"
#include "zdkqt/LruCacheIndex.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>

#include <algorithm>
#include <mutex>

namespace Zdk {
namespace {

const QString kIndexFileName = QStringLiteral("cache_data");
const QString kEntrySuffix = QStringLiteral(".cache");
// Recency changes between two writes of the index.
constexpr int kTouchesPerIndexWrite = 10;

QString logChannel()
{
    return QStringLiteral("LruFileCache");
}

// Files this cache may delete without an index entry: blobs (and the temporary
// files of interrupted writes) whose names only this cache makes.
bool isOwnFileName(const QString& name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:[0-9a-f]{64}\\.cache|cache_data)(?:\\.[A-Za-z0-9]{6})?$"));
    return name != kIndexFileName && pattern.match(name).hasMatch();
}

struct Entry {
    QByteArray key;
    // The size this entry adds to the cache's total; kept per entry so the
    // total stays right when a file vanishes behind the cache's back.
    mutable std::uint64_t size = 0;
};

struct KeyHash {
    std::size_t operator()(const QByteArray& key) const { return qHash(key); }
};

namespace mi = boost::multi_index;
using RecencyList = mi::multi_index_container<
    Entry,
    mi::indexed_by<mi::sequenced<>, mi::hashed_unique<mi::member<Entry, QByteArray, &Entry::key>, KeyHash>>>;

} // namespace

class LruFileCache::Impl {
public:
    Impl(const QString& path, std::uint64_t maxSize)
        : m_folder(QDir::cleanPath(QDir(path).absolutePath()))
        , m_maxSize(maxSize)
    {
    }

    mutable std::mutex mutex;

    QString filePath(const QByteArray& key) const { return m_folder.absoluteFilePath(entryFileName(key)); }

    // Makes the key the most recent; reports whether it was new.
    std::pair<RecencyList::iterator, bool> touch(const QByteArray& key)
    {
        auto [it, isNew] = m_list.push_front(Entry{key});
        if (!isNew)
            m_list.relocate(m_list.begin(), it);
        if (++m_touches >= kTouchesPerIndexWrite)
            writeIndex();
        return {it, isNew};
    }

    void account(RecencyList::iterator it, std::uint64_t newSize)
    {
        m_currentSize = m_currentSize - std::min(m_currentSize, it->size) + newSize;
        it->size = newSize;
    }

    void evict()
    {
        while (!m_list.empty() && m_currentSize > m_maxSize) {
            const Entry& last = m_list.back();
            // A file that is already gone or cannot be removed leaves the
            // list all the same; a leftover is swept at the next load.
            m_folder.remove(entryFileName(last.key));
            m_currentSize -= std::min(m_currentSize, last.size);
            m_list.pop_back();
        }
    }

    void loadIndex()
    {
        m_currentSize = 0;
        m_list.clear();
        m_touches = 0;

        QFile file(m_folder.absoluteFilePath(kIndexFileName));
        if (file.open(QIODevice::ReadOnly)) {
            QString reason;
            const auto keys = decodeCacheIndex(file.readAll(), &reason);
            if (keys) {
                for (const QByteArray& key : *keys) {
                    const QFileInfo info(filePath(key));
                    if (!info.isFile())
                        continue;
                    m_list.push_back(Entry{key, std::uint64_t(info.size())});
                    m_currentSize += std::uint64_t(info.size());
                }
            } else {
                dbgWarning(logChannel()) << "Ignoring the damaged index of" << m_folder.absolutePath() << ":"
                                         << reason;
            }
        }
        removeUnlistedFiles();
    }

    void writeIndex()
    {
        m_touches = 0;
        QList<QByteArray> keys;
        keys.reserve(int(m_list.size()));
        for (const Entry& entry : m_list)
            keys.append(entry.key);
        // Written aside and renamed, so that a crash mid-write cannot damage
        // the index that is there.
        QSaveFile file(m_folder.absoluteFilePath(kIndexFileName));
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(encodeCacheIndex(keys));
        if (!file.commit())
            dbgWarning(logChannel()) << "Cannot write the index of" << m_folder.absolutePath();
    }

    const QDir& folder() const { return m_folder; }
    void setFolder(const QString& absolutePath) { m_folder = QDir(absolutePath); }
    std::uint64_t maxSize() const { return m_maxSize; }
    void setMaxSize(std::uint64_t maxSize) { m_maxSize = maxSize; }
    std::uint64_t currentSize() const { return m_currentSize; }
    const RecencyList& list() const { return m_list; }

private:
    // Blobs the index does not list (written after its last update before a
    // crash, or all of them when the index was damaged) can never be found
    // again, and would sit outside the size bound forever.
    void removeUnlistedFiles()
    {
        QSet<QString> listed;
        for (const Entry& entry : m_list)
            listed.insert(entryFileName(entry.key));
        const QStringList names = m_folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& name : names) {
            if (isOwnFileName(name) && !listed.contains(name))
                m_folder.remove(name);
        }
    }

    QDir m_folder;
    std::uint64_t m_maxSize;
    std::uint64_t m_currentSize = 0;
    RecencyList m_list;
    int m_touches = 0;
};

LruFileCache::LruFileCache(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

std::unique_ptr<LruFileCache> LruFileCache::create(const QString& path, std::uint64_t maxSize)
{
    auto impl = std::make_unique<Impl>(path, maxSize);
    if (!impl->folder().exists())
        impl->folder().mkpath(QStringLiteral("."));
    impl->loadIndex();
    return std::unique_ptr<LruFileCache>(new LruFileCache(std::move(impl)));
}

LruFileCache::~LruFileCache()
{
    const std::lock_guard lock(m_impl->mutex);
    m_impl->writeIndex();
}

QString LruFileCache::entryFileName(const QByteArray& key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex()) + kEntrySuffix;
}

void LruFileCache::insert(const QByteArray& key, const QByteArray& data)
{
    const std::lock_guard lock(m_impl->mutex);
    const auto entry = m_impl->touch(key).first;

    // Written aside and renamed: a failed write keeps the previous blob whole
    // instead of leaving a truncated one to be read back later.
    QSaveFile file(m_impl->filePath(key));
    if (!file.open(QIODevice::WriteOnly))
        return;
    if (file.write(data) != data.size() || !file.commit()) {
        dbgWarning(logChannel()) << "Cannot write the cache file" << file.fileName();
        return;
    }
    m_impl->account(entry, std::uint64_t(QFileInfo(file.fileName()).size()));
    m_impl->evict();
}

std::optional<QByteArray> LruFileCache::get(const QByteArray& key)
{
    const std::lock_guard lock(m_impl->mutex);
    QFile file(m_impl->filePath(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray data = file.readAll();
    const auto [entry, isNew] = m_impl->touch(key);
    if (isNew) {
        // A blob the list did not hold (put there by someone else): count it,
        // or evicting it later would take its size from the others'.
        m_impl->account(entry, std::uint64_t(file.size()));
        m_impl->evict();
    }
    return data;
}

void LruFileCache::setMaxSize(std::uint64_t maxSize)
{
    const std::lock_guard lock(m_impl->mutex);
    if (maxSize == m_impl->maxSize())
        return;
    m_impl->setMaxSize(maxSize);
    m_impl->evict();
}

std::uint64_t LruFileCache::maxSize() const
{
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->maxSize();
}

std::uint64_t LruFileCache::currentSize() const
{
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->currentSize();
}

void LruFileCache::setPath(const QString& path)
{
    const std::lock_guard lock(m_impl->mutex);
    const QString absolutePath = QDir::cleanPath(QDir(path).absolutePath());
    if (absolutePath == m_impl->folder().absolutePath())
        return;
    m_impl->writeIndex();
    QDir().mkpath(absolutePath);
    m_impl->setFolder(absolutePath);
    m_impl->loadIndex();
}

QString LruFileCache::path() const
{
    const std::lock_guard lock(m_impl->mutex);
    return m_impl->folder().absolutePath();
}

QList<QByteArray> LruFileCache::keys() const
{
    const std::lock_guard lock(m_impl->mutex);
    QList<QByteArray> keys;
    keys.reserve(int(m_impl->list().size()));
    for (const Entry& entry : m_impl->list())
        keys.append(entry.key);
    return keys;
}

} // namespace Zdk
