#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace Zdk {

// Byte blobs kept as files in one folder, keyed by byte strings and bounded by
// their total size; the least recently used go first. The order of use
// survives restarts through the index file "cache_data" in the folder.
// Every operation is serialised by one mutex, so the cache can be shared by
// worker threads and the GUI thread.
class LruFileCache {
public:
    // Creates the folder when it does not exist and loads its index.
    static std::unique_ptr<LruFileCache> create(const QString& path, std::uint64_t maxSize);
    // Writes the index; the recency of the last few uses would be lost otherwise.
    ~LruFileCache();

    LruFileCache(const LruFileCache&) = delete;
    LruFileCache& operator=(const LruFileCache&) = delete;

    // Stores the blob under the key, makes it the most recent and evicts
    // until the cache fits its bound again.
    void insert(const QByteArray& key, const QByteArray& data);
    // The blob of the key, made the most recent; nothing when it has no file.
    std::optional<QByteArray> get(const QByteArray& key);

    void setMaxSize(std::uint64_t maxSize);
    std::uint64_t maxSize() const;
    // Total size in bytes of the blobs listed now.
    std::uint64_t currentSize() const;

    // Moves the cache to another folder (created when missing) and loads that
    // folder's index; the present folder's index is written first.
    void setPath(const QString& path);
    QString path() const;

    // Every key, most recent first.
    QList<QByteArray> keys() const;

    // Name of the file holding a key's blob inside the cache folder. Keys are
    // arbitrary bytes, so they never name files directly: the name is a digest
    // of the key, which cannot leave the folder, collide with the index or
    // with files the cache does not own.
    static QString entryFileName(const QByteArray& key);

private:
    class Impl;
    explicit LruFileCache(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> m_impl;
};

} // namespace Zdk
