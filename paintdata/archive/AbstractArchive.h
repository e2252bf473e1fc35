#pragma once
// The storage interface under every file the application reads or writes by
// URL: a tree of entries below a root URL, kept on disk, in memory, in the
// compiled-in resources or in an HDF5 container.
#include "paintdata/archive/ArchiveAccessMode.h"
#include "zdkqt/SharedAlignedBuffer.h"

#include <QIODevice>
#include <QMetaType>
#include <QUrl>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Zdk {

class ArchiveRegistry;

// Public operations check the access mode, resolve the URL against the root
// and refuse anything outside it, then call the virtual operation of the kind;
// the virtual operations therefore only ever see absolute URLs below the root.
class AbstractArchive {
public:
    // Maximum size of readAll that reads an entry whole.
    static constexpr std::uint64_t kNoSizeLimit = ~std::uint64_t(0);

    AbstractArchive(const AbstractArchive&) = delete;
    AbstractArchive& operator=(const AbstractArchive&) = delete;
    virtual ~AbstractArchive();

    // Whether the root can be used; an invalid archive does not register.
    virtual bool isValid() const;
    // Whether stored data was found damaged since the archive was opened.
    virtual bool isPotentiallyCorrupted() const;

    QUrl url() const;
    // The root joined with `path`, without checking that it stays below the root.
    QUrl entryUrl(const QUrl& path) const;

    bool containsPath(const QUrl& url) const;
    // A new device on the entry, to be handed back to closeEntry; null when
    // refused, missing (read modes) or not writable.
    QIODevice* open(const QUrl& url, QIODevice::OpenMode mode) const;
    // The entry's first `maxSize` bytes; nothing when refused, missing or unreadable.
    std::optional<SharedAlignedBuffer> readAll(const QUrl& url, std::uint64_t maxSize = kNoSizeLimit) const;
    // Several whole entries, in order, each as readAll gives it. Archives
    // that can overlap the work (checking one entry while reading the next)
    // do, so this is faster than one readAll after the other.
    std::vector<std::optional<SharedAlignedBuffer>> readAll(const QList<QUrl>& urls) const;
    // Closes and deletes a device of this archive; false when its bytes may be lost.
    bool closeEntry(QIODevice* device) const;
    // Removes every entry (ReadWrite only).
    void clear();

    bool isWritable(const QUrl& url) const;
    // As isWritable, but also for a ReadOnly archive that could be switched.
    bool isLocationWritable(const QUrl& url) const;
    bool isWritableWithMetadata(const QUrl& url) const;

    QVariantMap readMetadata(const QUrl& url) const;
    bool hasMetadata(const QUrl& url) const;
    void writeMetadata(const QUrl& url, const QVariantMap& metadata);

    ArchiveAccessMode accessMode() const;
    // False when nothing changed; FixedReadOnly can never be left.
    bool setAccessMode(ArchiveAccessMode mode);
    bool isReadOnly() const;

    // Joins the process-wide registry; false for an invalid archive (its
    // creator then destroys it).
    bool registerArchive();
    bool isRegistered() const;

    // The archive with the deepest registered root strictly containing `url`.
    static AbstractArchive* findArchive(const QUrl& url);
    // The archive registered with exactly this root.
    static AbstractArchive* findRegisteredArchive(const QUrl& url);
    // The first registered archive that holds an entry at `url`.
    static AbstractArchive* findArchiveWithEntry(const QUrl& url);

    // Where the metadata of the entry at `entry` is stored: the entry's folder,
    // then ".zdk_meta/", then the entry's name.
    static QUrl metadataUrl(const QUrl& entry);

protected:
    AbstractArchive(const QUrl& root, ArchiveAccessMode mode);

    virtual bool entryExists(const QUrl& url) const = 0;
    virtual QIODevice* openEntry(const QUrl& url, QIODevice::OpenMode mode) const = 0;
    virtual std::optional<SharedAlignedBuffer> readEntry(const QUrl& url, std::uint64_t maxSize) const;
    // Whole entries; an empty URL (refused by the public operation) reads as nothing.
    virtual std::vector<std::optional<SharedAlignedBuffer>> readEntries(const QList<QUrl>& urls) const;
    virtual bool closeDevice(QIODevice* device) const = 0;
    virtual void clear_() = 0;
    virtual bool isLocationReadOnly(const QUrl& url) const = 0;
    // Called after every successful change of the access mode.
    virtual void reopen(bool readOnly);

    // The URL the public operations hand on, or an empty URL (with a warning)
    // when it is invalid or outside the root. Strict resolution refuses the
    // root itself.
    QUrl resolveUrl(const QUrl& url, bool strict) const;

private:
    friend class ArchiveRegistry;

    // containsPath without the warnings, for the registry's probing of every archive.
    bool quietlyContainsPath(const QUrl& url) const;

    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Zdk

Q_DECLARE_METATYPE(Zdk::AbstractArchive*)
