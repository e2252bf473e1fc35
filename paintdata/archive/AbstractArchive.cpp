#include "paintdata/archive/AbstractArchive.h"

#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/archive/ArchiveRegistry.h"
#include "paintdata/archive/ArchiveUrls.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/UrlConversion.h"

#include <QDataStream>

#include <algorithm>
#include <atomic>

namespace Zdk {
namespace {

const QString kArchiveChannel = QStringLiteral("Archive");

bool hasWriteFlag(QIODevice::OpenMode mode)
{
    return mode.testFlag(QIODevice::WriteOnly);
}

} // namespace

struct AbstractArchive::Private {
    QUrl root;
    bool registered = false;
    std::atomic<ArchiveAccessMode> mode;
};

AbstractArchive::AbstractArchive(const QUrl& root, ArchiveAccessMode mode)
    : d(std::make_unique<Private>())
{
    d->root = root;
    d->mode.store(mode);
}

AbstractArchive::~AbstractArchive()
{
    if (d->registered)
        if (ArchiveRegistry* registry = ArchiveRegistry::instance())
            registry->remove(this);
}

bool AbstractArchive::isValid() const
{
    return true;
}

bool AbstractArchive::isPotentiallyCorrupted() const
{
    return false;
}

void AbstractArchive::reopen(bool)
{
}

QUrl AbstractArchive::url() const
{
    return d->root;
}

QUrl AbstractArchive::entryUrl(const QUrl& path) const
{
    return joinUrl(d->root, path);
}

QUrl AbstractArchive::resolveUrl(const QUrl& url, bool strict) const
{
    const QUrl joined = url.isRelative() ? joinUrl(d->root, url) : url;
    // Dot segments of an absolute URL are not resolved by QUrl; left in, they
    // would pass the prefix test below and then climb out of the root on disk.
    const std::optional<QUrl> resolved = withoutDotSegments(joined);
    const bool accepted = resolved && (d->root.isParentOf(*resolved) || (!strict && *resolved == d->root));
    if (!accepted) {
        dbgWarning(kArchiveChannel).noquote()
            << QStringLiteral("Url '%1' outside of archive url '%2'.").arg(joined.toString(), d->root.toString());
        return {};
    }
    if (!resolved->isValid()) {
        dbgWarning(kArchiveChannel).noquote() << QStringLiteral("Invalid url '%1'.").arg(resolved->toString());
        return {};
    }
    return *resolved;
}

bool AbstractArchive::containsPath(const QUrl& url) const
{
    const QUrl resolved = resolveUrl(url, true);
    return !resolved.isEmpty() && entryExists(resolved);
}

bool AbstractArchive::quietlyContainsPath(const QUrl& url) const
{
    const QUrl joined = url.isRelative() ? joinUrl(d->root, url) : url;
    const std::optional<QUrl> resolved = withoutDotSegments(joined);
    return resolved && resolved->isValid() && d->root.isParentOf(*resolved) && entryExists(*resolved);
}

QIODevice* AbstractArchive::open(const QUrl& url, QIODevice::OpenMode mode) const
{
    if (hasWriteFlag(mode) && accessMode() != ArchiveAccessMode::ReadWrite)
        return nullptr;
    const QUrl resolved = resolveUrl(url, true);
    return resolved.isEmpty() ? nullptr : openEntry(resolved, mode);
}

std::optional<SharedAlignedBuffer> AbstractArchive::readAll(const QUrl& url, std::uint64_t maxSize) const
{
    const QUrl resolved = resolveUrl(url, true);
    if (resolved.isEmpty())
        return std::nullopt;
    return readEntry(resolved, maxSize);
}

std::vector<std::optional<SharedAlignedBuffer>> AbstractArchive::readAll(const QList<QUrl>& urls) const
{
    QList<QUrl> resolved;
    resolved.reserve(urls.size());
    for (const QUrl& url : urls)
        resolved.append(resolveUrl(url, true));
    return readEntries(resolved);
}

std::vector<std::optional<SharedAlignedBuffer>> AbstractArchive::readEntries(const QList<QUrl>& urls) const
{
    std::vector<std::optional<SharedAlignedBuffer>> entries;
    entries.reserve(std::size_t(urls.size()));
    for (const QUrl& url : urls)
        entries.push_back(url.isEmpty() ? std::nullopt : readEntry(url, kNoSizeLimit));
    return entries;
}

std::optional<SharedAlignedBuffer> AbstractArchive::readEntry(const QUrl& url, std::uint64_t maxSize) const
{
    ArchiveDevice device(const_cast<AbstractArchive*>(this), url, QIODevice::ReadOnly);
    if (!device.isOpen() || !device->isReadable())
        return std::nullopt;
    const qint64 remaining = std::max<qint64>(device->size() - device->pos(), 0);
    const std::uint64_t wanted = std::min<std::uint64_t>(maxSize, std::uint64_t(remaining));
    AlignedByteVector bytes(wanted);
    const qint64 read = wanted ? device->read(reinterpret_cast<char*>(bytes.data()), qint64(wanted)) : 0;
    bytes.resize(std::size_t(std::max<qint64>(read, 0)));
    device.close();
    return SharedAlignedBuffer(std::move(bytes));
}

bool AbstractArchive::closeEntry(QIODevice* device) const
{
    return device == nullptr || closeDevice(device);
}

void AbstractArchive::clear()
{
    if (accessMode() == ArchiveAccessMode::ReadWrite)
        clear_();
}

bool AbstractArchive::isWritable(const QUrl& url) const
{
    if (accessMode() != ArchiveAccessMode::ReadWrite)
        return false;
    const QUrl resolved = resolveUrl(url, false);
    return !resolved.isEmpty() && !isLocationReadOnly(resolved);
}

bool AbstractArchive::isLocationWritable(const QUrl& url) const
{
    if (accessMode() == ArchiveAccessMode::FixedReadOnly)
        return false;
    const QUrl resolved = resolveUrl(url, false);
    return !resolved.isEmpty() && !isLocationReadOnly(resolved);
}

bool AbstractArchive::isWritableWithMetadata(const QUrl& url) const
{
    if (accessMode() != ArchiveAccessMode::ReadWrite)
        return false;
    const QUrl entry = resolveUrl(url, true);
    if (entry.isEmpty())
        return false;
    const QUrl metadata = resolveUrl(metadataUrl(entry), false);
    if (metadata.isEmpty() || isLocationReadOnly(metadata))
        return false;
    const QUrl place = resolveUrl(entry, false);
    return !place.isEmpty() && !isLocationReadOnly(place) && accessMode() == ArchiveAccessMode::ReadWrite;
}

QUrl AbstractArchive::metadataUrl(const QUrl& entry)
{
    const QUrl folder = ParentUrl(entry);
    const QString name = relativeEntryPath(entry, folder);
    QUrl relative;
    relative.setPath(QStringLiteral(".zdk_meta/") + name, QUrl::DecodedMode);
    return joinUrl(folder, relative);
}

QVariantMap AbstractArchive::readMetadata(const QUrl& url) const
{
    const QUrl entry = resolveUrl(url, true);
    if (entry.isEmpty())
        return {};
    const QUrl metadata = metadataUrl(entry);
    if (!entryExists(metadata))
        return {};
    QIODevice* device = openEntry(metadata, QIODevice::ReadOnly);
    if (!device)
        return {};
    QVariantMap map;
    {
        QDataStream stream(device);
        stream >> map;
        if (stream.status() != QDataStream::Ok)
            map.clear();
    }
    closeDevice(device);
    return map;
}

bool AbstractArchive::hasMetadata(const QUrl& url) const
{
    return !readMetadata(url).isEmpty();
}

void AbstractArchive::writeMetadata(const QUrl& url, const QVariantMap& metadata)
{
    if (accessMode() != ArchiveAccessMode::ReadWrite)
        return;
    const QUrl entry = resolveUrl(url, true);
    if (entry.isEmpty())
        return;
    QIODevice* device = openEntry(metadataUrl(entry), QIODevice::WriteOnly);
    if (!device)
        return;
    {
        QDataStream stream(device);
        stream << metadata;
    }
    closeDevice(device);
}

ArchiveAccessMode AbstractArchive::accessMode() const
{
    return d->mode.load();
}

bool AbstractArchive::setAccessMode(ArchiveAccessMode mode)
{
    ArchiveAccessMode current = d->mode.load();
    if (current == mode || current == ArchiveAccessMode::FixedReadOnly)
        return false;
    if (!d->mode.compare_exchange_strong(current, mode))
        return false;
    reopen(mode != ArchiveAccessMode::ReadWrite);
    return true;
}

bool AbstractArchive::isReadOnly() const
{
    return accessMode() != ArchiveAccessMode::ReadWrite;
}

bool AbstractArchive::registerArchive()
{
    if (d->registered)
        return true;
    if (!isValid())
        return false;
    ArchiveRegistry* registry = ArchiveRegistry::instance();
    if (!registry) {
        dbgWarning(kArchiveChannel).noquote()
            << QStringLiteral("No archive registry to register '%1' with.").arg(d->root.toString());
        return false;
    }
    d->registered = true;
    registry->add(this);
    return true;
}

bool AbstractArchive::isRegistered() const
{
    return d->registered;
}

AbstractArchive* AbstractArchive::findArchive(const QUrl& url)
{
    ArchiveRegistry* registry = ArchiveRegistry::instance();
    return registry ? registry->findArchive(url) : nullptr;
}

AbstractArchive* AbstractArchive::findRegisteredArchive(const QUrl& url)
{
    ArchiveRegistry* registry = ArchiveRegistry::instance();
    return registry ? registry->findRegisteredArchive(url) : nullptr;
}

AbstractArchive* AbstractArchive::findArchiveWithEntry(const QUrl& url)
{
    ArchiveRegistry* registry = ArchiveRegistry::instance();
    return registry ? registry->findArchiveWithEntry(url) : nullptr;
}

} // namespace Zdk
