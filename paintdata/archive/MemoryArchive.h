#pragma once

#include "paintdata/archive/AbstractArchive.h"

#include <QByteArray>
#include <QHash>
#include <QReadWriteLock>
#include <QString>

#include <memory>

namespace Zdk {

// Entries held in memory under a "memory" root. Over QByteArray for code that
// keeps generated files; over SharedAlignedBuffer for code that wants stored
// entries handed to readers without a copy.
template <class Buffer>
class MemoryArchiveGeneric : public AbstractArchive {
public:
    // The root is memory:/<name> ("/preview" and "preview" give the same root).
    explicit MemoryArchiveGeneric(const QString& name);
    ~MemoryArchiveGeneric() override;

    // The stored buffer, or an empty one. The reference stays valid until the
    // entry is replaced or removed, or the archive is destroyed.
    const Buffer& buffer(const QString& path) const;
    void setBuffer(const QString& path, const Buffer& buffer);
    void setBuffer(const QString& path, Buffer&& buffer);

protected:
    bool entryExists(const QUrl& url) const override;
    QIODevice* openEntry(const QUrl& url, QIODevice::OpenMode mode) const override;
    std::optional<SharedAlignedBuffer> readEntry(const QUrl& url, std::uint64_t maxSize) const override;
    bool closeDevice(QIODevice* device) const override;
    void clear_() override;
    bool isLocationReadOnly(const QUrl& url) const override;

private:
    mutable QReadWriteLock lock_;
    // QHash keeps each value in a node of its own, so devices may point into
    // it while other entries come and go.
    mutable QHash<QUrl, Buffer> entries_;
    const Buffer empty_;
};

extern template class MemoryArchiveGeneric<QByteArray>;
extern template class MemoryArchiveGeneric<SharedAlignedBuffer>;

using MemoryArchive = MemoryArchiveGeneric<SharedAlignedBuffer>;
using ByteArrayMemoryArchive = MemoryArchiveGeneric<QByteArray>;

} // namespace Zdk
