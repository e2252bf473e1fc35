#include "paintdata/archive/Hdf5Archive.h"

#include "paintdata/archive/ArchiveLog.h"
#include "paintdata/archive/ArchiveUrls.h"
#include "paintdata/archive/Hdf5Container.h"
#include "zdkqt/DurableFiles.h"
#include "zdkqt/FileOperations.h"
#include "zdkqt/QIODevice_AlignedBuffer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutexLocker>

namespace Zdk {
namespace {

const QString kChannel = QStringLiteral("Hdf5Archive");

// The device of one entry: the whole entry in memory, read when opened and
// stored when handed back to the archive.
class EntryDevice final : public QIODevice_AlignedBuffer {
public:
    EntryDevice()
        : QIODevice_AlignedBuffer(nullptr)
    {
        setVector(&bytes_);
    }

    AlignedByteVector& bytes() { return bytes_; }

    // The entry path a write device stores to; empty for a read device.
    QString writePath;

private:
    AlignedByteVector bytes_;
};

QIODevice::OpenMode completedMode(QIODevice::OpenMode mode)
{
    if (mode.testFlag(QIODevice::Append))
        mode |= QIODevice::ReadWrite;
    else if (mode.testFlag(QIODevice::WriteOnly))
        mode |= QIODevice::Truncate;
    return mode;
}

} // namespace

struct Hdf5Archive::State {
    hid_t file = -1;
    bool potentiallyCorrupted = false;
    hdf5::WritePattern pattern = hdf5::WritePattern::InPlace;
    // Kept from one written entry to the next (see openEntry).
    AlignedByteVector spareBuffer;
};

Hdf5Archive::Hdf5Archive(const QUrl& root, ArchiveAccessMode mode, hdf5::WritePattern pattern)
    : AbstractArchive(root, mode)
    , state_(std::make_unique<State>())
{
    state_->pattern = pattern;
}

Hdf5Archive::~Hdf5Archive()
{
    QMutexLocker locker(&hdf5::hdf5Mutex());
    const bool writing = hdf5::isOpenForWriting(state_->file);
    hdf5::closeFile(std::exchange(state_->file, -1));
    if (writing)
        reportFileStep(FileStep::Write, localPath());
}

QString Hdf5Archive::localPath() const
{
    return url().toLocalFile();
}

void Hdf5Archive::reportCorrupted(const QString& path) const
{
    state_->potentiallyCorrupted = true;
    archiveLogError(kChannel, QCoreApplication::translate("Hdf5Archive", "Archive '%1' appears to be corrupted. Cannot read '%2'")
                                  .arg(url().toString(), path));
}

bool Hdf5Archive::isValid() const
{
    QMutexLocker locker(&hdf5::hdf5Mutex());
    if (H5open() < 0 || !url().isLocalFile())
        return false;
    if (state_->file < 0)
        state_->file = hdf5::openFile(localPath(), isReadOnly(), state_->pattern);
    return state_->file >= 0;
}

bool Hdf5Archive::isPotentiallyCorrupted() const
{
    QMutexLocker locker(&hdf5::hdf5Mutex());
    return state_->potentiallyCorrupted;
}

bool Hdf5Archive::entryExists(const QUrl& entry) const
{
    QMutexLocker locker(&hdf5::hdf5Mutex());
    return state_->file >= 0 && hdf5::entryPathExists(state_->file, relativeEntryPath(entry, url()));
}

QIODevice* Hdf5Archive::openEntry(const QUrl& entry, QIODevice::OpenMode requested) const
{
    const QString path = relativeEntryPath(entry, url());
    const QIODevice::OpenMode mode = completedMode(requested);
    const bool writing = mode.testFlag(QIODevice::WriteOnly);
    auto device = std::make_unique<EntryDevice>();
    if (writing) {
        QMutexLocker locker(&hdf5::hdf5Mutex());
        if (!hdf5::isOpenForWriting(state_->file))
            return nullptr;
        // The memory of the last entry written, already paged in: a fresh
        // buffer per entry costs the kernel a zeroed page per 4 KiB.
        if (mode.testFlag(QIODevice::Truncate)) {
            device->bytes() = std::move(state_->spareBuffer);
            device->bytes().clear();
        }
    }
    if (mode.testFlag(QIODevice::ReadOnly) && !mode.testFlag(QIODevice::Truncate)) {
        QMutexLocker locker(&hdf5::hdf5Mutex());
        if (state_->file >= 0 && hdf5::entryPathExists(state_->file, path)) {
            // Bytes that fail their checksum are never handed on as the entry.
            if (hdf5::readDataset(state_->file, path, device->bytes(), kNoSizeLimit) != hdf5::ReadResult::Ok) {
                reportCorrupted(path);
                return nullptr;
            }
        } else if (!writing) {
            return nullptr;
        }
    }
    if (!device->open(mode))
        return nullptr;
    if (writing)
        device->writePath = path;
    return device.release();
}

std::optional<SharedAlignedBuffer> Hdf5Archive::readEntry(const QUrl& entry, std::uint64_t maxSize) const
{
    const QString path = relativeEntryPath(entry, url());
    QMutexLocker locker(&hdf5::hdf5Mutex());
    if (state_->file < 0 || !hdf5::entryPathExists(state_->file, path))
        return std::nullopt;
    AlignedByteVector bytes;
    if (hdf5::readDataset(state_->file, path, bytes, maxSize) != hdf5::ReadResult::Ok) {
        reportCorrupted(path);
        return std::nullopt;
    }
    return SharedAlignedBuffer(std::move(bytes));
}

std::vector<std::optional<SharedAlignedBuffer>> Hdf5Archive::readEntries(const QList<QUrl>& entries) const
{
    const auto count = std::size_t(entries.size());
    // Sized once: the checks read the buffers where the bytes landed.
    std::vector<AlignedByteVector> bytes(count);
    std::vector<std::optional<hdf5::PendingRead>> pending(count);
    QStringList paths;
    for (std::size_t i = 0; i < count; ++i) {
        paths.append(entries[qsizetype(i)].isEmpty() ? QString() : relativeEntryPath(entries[qsizetype(i)], url()));
        if (paths.last().isEmpty())
            continue;
        // Taken entry by entry, so that other threads' reads and writes are
        // not held up for the whole list.
        QMutexLocker locker(&hdf5::hdf5Mutex());
        if (state_->file >= 0 && hdf5::entryPathExists(state_->file, paths.last()))
            pending[i] = hdf5::startReadingDataset(state_->file, paths.last(), bytes[i]);
    }
    std::vector<std::optional<SharedAlignedBuffer>> results(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (!pending[i])
            continue;
        std::optional<hdf5::ReadResult> result = pending[i]->finish();
        QMutexLocker locker(&hdf5::hdf5Mutex());
        if (!result)
            result = state_->file >= 0 ? hdf5::readDataset(state_->file, paths[qsizetype(i)], bytes[i], kNoSizeLimit)
                                       : hdf5::ReadResult::Failed;
        if (*result != hdf5::ReadResult::Ok) {
            reportCorrupted(paths[qsizetype(i)]);
            continue;
        }
        results[i] = SharedAlignedBuffer(std::move(bytes[i]));
    }
    return results;
}

bool Hdf5Archive::closeDevice(QIODevice* device) const
{
    const std::unique_ptr<QIODevice> owned(device);
    device->close();
    auto* entry = dynamic_cast<EntryDevice*>(device);
    if (!entry || entry->writePath.isEmpty())
        return true;
    QMutexLocker locker(&hdf5::hdf5Mutex());
    if (state_->file < 0 || !hdf5::writeDataset(state_->file, entry->writePath, entry->bytes(), state_->pattern))
        return false;
    if (entry->bytes().capacity() > state_->spareBuffer.capacity())
        state_->spareBuffer = std::move(entry->bytes());
    reportFileStep(FileStep::Write, localPath());
    return true;
}

void Hdf5Archive::clear_()
{
    QMutexLocker locker(&hdf5::hdf5Mutex());
    if (!hdf5::isOpenForWriting(state_->file))
        return;
    hdf5::closeFile(std::exchange(state_->file, -1));
    removeRecursively(localPath());
    state_->file = hdf5::openFile(localPath(), isReadOnly(), state_->pattern);
}

bool Hdf5Archive::isLocationReadOnly(const QUrl&) const
{
    QMutexLocker locker(&hdf5::hdf5Mutex());
    const QString path = localPath();
    const bool writable = isWritablePath(QFileInfo(path).absoluteFilePath());
    const bool wantReadOnly = !writable || isReadOnly();
    if (wantReadOnly != !hdf5::isOpenForWriting(state_->file)) {
        hdf5::closeFile(std::exchange(state_->file, -1));
        state_->file = hdf5::openFile(path, wantReadOnly, state_->pattern);
    }
    return !writable;
}

void Hdf5Archive::reopen(bool readOnly)
{
    QMutexLocker locker(&hdf5::hdf5Mutex());
    hdf5::closeFile(std::exchange(state_->file, -1));
    state_->file = hdf5::openFile(localPath(), readOnly, state_->pattern);
}

} // namespace Zdk
