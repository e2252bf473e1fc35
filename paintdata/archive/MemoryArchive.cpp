#include "paintdata/archive/MemoryArchive.h"

#include "zdkqt/QIODevice_SharedBuffer.h"

#include <QBuffer>

#include <type_traits>

namespace Zdk {
namespace {

QUrl memoryRoot(const QString& name)
{
    QUrl root;
    root.setScheme(QStringLiteral("memory"));
    root.setPath(name.startsWith(QLatin1Char('/')) ? name : QLatin1Char('/') + name, QUrl::DecodedMode);
    return root;
}

std::unique_ptr<QIODevice> deviceOver(QByteArray* bytes)
{
    return std::make_unique<QBuffer>(bytes);
}

std::unique_ptr<QIODevice> deviceOver(SharedAlignedBuffer* bytes)
{
    return std::make_unique<QIODevice_SharedBuffer>(bytes);
}

} // namespace

template <class Buffer>
MemoryArchiveGeneric<Buffer>::MemoryArchiveGeneric(const QString& name)
    : AbstractArchive(memoryRoot(name), ArchiveAccessMode::ReadWrite)
{
}

template <class Buffer>
MemoryArchiveGeneric<Buffer>::~MemoryArchiveGeneric()
{
    // Waits for operations still running in other threads.
    QWriteLocker locker(&lock_);
    entries_.clear();
}

template <class Buffer>
const Buffer& MemoryArchiveGeneric<Buffer>::buffer(const QString& path) const
{
    QReadLocker locker(&lock_);
    const auto it = entries_.constFind(entryUrl(QUrl(path)));
    return it == entries_.cend() ? empty_ : it.value();
}

template <class Buffer>
void MemoryArchiveGeneric<Buffer>::setBuffer(const QString& path, const Buffer& buffer)
{
    QWriteLocker locker(&lock_);
    entries_.insert(entryUrl(QUrl(path)), buffer);
}

template <class Buffer>
void MemoryArchiveGeneric<Buffer>::setBuffer(const QString& path, Buffer&& buffer)
{
    QWriteLocker locker(&lock_);
    entries_[entryUrl(QUrl(path))] = std::move(buffer);
}

template <class Buffer>
bool MemoryArchiveGeneric<Buffer>::entryExists(const QUrl& url) const
{
    QReadLocker locker(&lock_);
    return entries_.contains(url);
}

template <class Buffer>
QIODevice* MemoryArchiveGeneric<Buffer>::openEntry(const QUrl& url, QIODevice::OpenMode mode) const
{
    QWriteLocker locker(&lock_);
    auto it = entries_.find(url);
    if (it == entries_.end()) {
        if (!mode.testFlag(QIODevice::WriteOnly))
            return nullptr;
        it = entries_.insert(url, Buffer());
    }
    std::unique_ptr<QIODevice> device = deviceOver(&it.value());
    if (mode == QIODevice::WriteOnly)
        mode |= QIODevice::Truncate;
    if (!device->open(mode))
        return nullptr;
    return device.release();
}

template <class Buffer>
std::optional<SharedAlignedBuffer> MemoryArchiveGeneric<Buffer>::readEntry(const QUrl& url, std::uint64_t maxSize) const
{
    if constexpr (std::is_same_v<Buffer, SharedAlignedBuffer>) {
        {
            QReadLocker locker(&lock_);
            const auto it = entries_.constFind(url);
            if (it == entries_.cend())
                return std::nullopt;
            if (maxSize >= it.value()->size())
                return it.value();
        }
        // A prefix is a copy; the default read opens a device, which takes the
        // write lock, so the read lock must be gone by now.
    }
    return AbstractArchive::readEntry(url, maxSize);
}

template <class Buffer>
bool MemoryArchiveGeneric<Buffer>::closeDevice(QIODevice* device) const
{
    QReadLocker locker(&lock_);
    device->close();
    delete device;
    return true;
}

template <class Buffer>
void MemoryArchiveGeneric<Buffer>::clear_()
{
    QWriteLocker locker(&lock_);
    entries_.clear();
}

template <class Buffer>
bool MemoryArchiveGeneric<Buffer>::isLocationReadOnly(const QUrl&) const
{
    return false;
}

template class MemoryArchiveGeneric<QByteArray>;
template class MemoryArchiveGeneric<SharedAlignedBuffer>;

} // namespace Zdk
