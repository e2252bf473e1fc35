#include "resources/image/ResourceImage.h"

#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveDevice.h"
#include "paintdata/resource/ResourceErrors.h"
#include "paintdata/resource/ResourceVersion.h"
#include "zdkqt/DebugStreams.h"
#include "resources/image/TileSetDescription.h"
#include "resources/image/TileSetResource.h"
#include "resources/imageio/SurfaceICC.h"
#include "resources/imageio/SurfaceImporter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QReadLocker>
#include <QSet>
#include <QSaveFile>
#include <QWriteLocker>

#include <algorithm>
#include <cstring>
#include <optional>

namespace Zdk {

namespace {

// The bytes of a resource file, in an archive or on disk.
std::optional<QByteArray> readBytes(const FileUrl& url, QString* error)
{
    if (AbstractArchive* archive = url.archive()) {
        ArchiveDevice device(archive, url.resolvedUrl(), QIODevice::ReadOnly);
        if (!device.isOpen()) {
            *error = QStringLiteral("can't open '%1'").arg(url.resolvedUrl().toString());
            return std::nullopt;
        }
        QByteArray bytes = device->readAll();
        device.close();
        return bytes;
    }
    const QUrl resolved = url.resolvedUrl();
    if (!resolved.isLocalFile()) {
        *error = QStringLiteral("no archive holds '%1'").arg(resolved.toString());
        return std::nullopt;
    }
    QFile file(resolved.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    return file.readAll();
}

// The pixels as a QImage of 8 bits per channel, or 16 for deeper formats.
QImage imageOfSurface(const Surfaces::Surface& surface)
{
    using namespace Surfaces;
    const bool deep = pixelFormatComponentType(surface.format()) != PF_LUM8;
    const std::uint32_t channels = pixelFormatChannelCount(surface.format());
    struct Target {
        PixelFormat format;
        QImage::Format image;
    };
    const Target target = channels == 1 ? (deep ? Target{PF_LUM16, QImage::Format_Grayscale16}
                                                : Target{PF_LUM8, QImage::Format_Grayscale8})
                          : channels == 3 && !deep ? Target{PF_RGB8, QImage::Format_RGB888}
                          : deep                   ? Target{PF_RGBA16, QImage::Format_RGBA64}
                                                   : Target{PF_RGBA8, QImage::Format_RGBA8888};
    Surface converted;
    surface.convertTo(converted, target.format);
    if (converted.isEmpty())
        return {};
    QImage image(int(converted.width()), int(converted.height()), target.image);
    for (std::uint32_t y = 0; y < converted.height(); ++y)
        std::memcpy(image.scanLine(int(y)), converted.row(y), converted.rowBytes());
    return image;
}

// Decodes the file: FreeImage's formats, EXR and the program's own.
QImage decode(const FileUrl& url, QString* error)
{
    const std::optional<QByteArray> bytes = readBytes(url, error);
    if (!bytes)
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    // Stored copies have no suffix: the program's own format first, then the content decides.
    const QString suffix = QFileInfo(url.resolvedUrl().path()).suffix();
    SurfaceICC decoded;
    if (!decoded.load(&buffer, suffix.isEmpty() ? ResourceImage::typeName() : suffix, error))
        return {};
    return imageOfSurface(decoded.surface);
}

void writeBytes(const FileUrl& destination, const QByteArray& bytes)
{
    const QUrl resolved = destination.resolvedUrl();
    if (AbstractArchive* archive = destination.archive()) {
        ArchiveDevice device(archive, resolved, QIODevice::WriteOnly);
        if (!device.isOpen())
            throw save_resource_error("can't open the destination for writing");
        if (device->write(bytes) != bytes.size())
            throw save_resource_error("failed to write image data");
        device.close();
        return;
    }
    if (!resolved.isLocalFile())
        throw save_resource_error("invalid file url");
    QSaveFile file(resolved.toLocalFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw save_resource_error("failed to write image data");
}

// The pixels of a produced image, as the resource keeps them.
QImage toQImage(const Surfaces::Surface& surface)
{
    const int width = int(surface.width());
    const int height = int(surface.height());
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull())
        return image;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = surface.row(std::uint32_t(y));
        auto* out = reinterpret_cast<std::uint8_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, out += 4) {
            switch (surface.format()) {
            case Surfaces::PF_LUM8:
                out[0] = out[1] = out[2] = in[x];
                out[3] = 255;
                break;
            case Surfaces::PF_LUMALPHA8:
                out[0] = out[1] = out[2] = in[2 * x];
                out[3] = in[2 * x + 1];
                break;
            case Surfaces::PF_RGBA8:
                std::memcpy(out, in + 4 * x, 4);
                break;
            case Surfaces::PF_LUM16: {
                std::uint16_t v = 0;
                std::memcpy(&v, in + 2 * x, 2);
                out[0] = out[1] = out[2] = std::uint8_t(v >> 8);
                out[3] = 255;
                break;
            }
            case Surfaces::PF_LUM32F: {
                float v = 0;
                std::memcpy(&v, in + 4 * x, 4);
                out[0] = out[1] = out[2] = std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
                out[3] = 255;
                break;
            }
            default:
                out[0] = out[1] = out[2] = out[3] = 0;
            }
        }
    }
    return image;
}

} // namespace

ResourceImage::ResourceImage(const QString& name, const QUrl& url, ResourceContext* context, const QByteArray& version)
    : FromFileResource<ResourceImage>(name, version, url)
{
    setContext(context);
}

ResourceImage::ResourceImage(const TileFileSet& files, ResourceContext* context, int namingIndex,
                             std::vector<TileEntry> entries)
    : ResourceImage(files.name, QUrl(), context, QByteArray())
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TileEntry& a, const TileEntry& b) { return tileLess(a.first, b.first); });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const TileEntry& a, const TileEntry& b) { return a.first == b.first; }),
                  entries.end());
    m_tileSet = TileSet{std::move(entries), namingIndex};
    setVersion(tileSetVersion(m_tileSet->tiles));
}

ResourceImage::ResourceImage(const QString& name, const ImageLoaderHandle& loader, ResourceContext* context,
                             const QByteArray& version)
    : ResourceImage(name, loader.url(), context, version)
{
    m_loader = loader;
}

ResourceImage::~ResourceImage() = default;

FileUrl ResourceImage::sourceUrl(const FileUrl& overrideUrl) const
{
    if (m_loader.loader && (overrideUrl.isNull() || overrideUrl.url() == m_loader.url()))
        return m_loader.sourceUrl();
    return FromFileResource<ResourceImage>::sourceUrl(overrideUrl);
}

Owner<ResourceImage> ResourceImage::create(const QString& name, const QUrl& url, ResourceContext* context,
                                           const QByteArray& version)
{
    auto* resource = new ResourceImage(name, url, context, version);
    if (!resource->initialize()) {
        delete resource;
        return {};
    }
    return Owner<ResourceImage>(resource);
}

Owner<ResourceImage> ResourceImage::fromFile(const QString& path, ResourceContext* context)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray version = versionOfDevice(&file);
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    auto* resource = new ResourceImage(QFileInfo(path).fileName(), url, context, version);
    resource->setProperty("originUrl", url);
    if (!resource->initialize()) {
        delete resource;
        return {};
    }
    return Owner<ResourceImage>(resource);
}

QString ResourceImage::typeName()
{
    return QStringLiteral("image");
}

QByteArray ResourceImage::versionOfContent(const QByteArray& bytes)
{
    return computeVersion(bytes) + '.' + typeName().toLatin1();
}

QByteArray ResourceImage::versionOfDevice(QIODevice* device)
{
    return computeVersion(device) + '.' + typeName().toLatin1();
}

QImage ResourceImage::image() const
{
    return m_image;
}

QString ResourceImage::loadError() const
{
    return m_loadError;
}

ResourceImage::TileSet ResourceImage::tileSet() const
{
    QReadLocker locker(&m_fileLock);
    return m_tileSet.value_or(TileSet{});
}

std::vector<UvTile> ResourceImage::tiles() const
{
    QReadLocker locker(&m_fileLock);
    std::vector<UvTile> tiles;
    if (m_tileSet) {
        for (const TileEntry& entry : m_tileSet->tiles)
            tiles.push_back(entry.first);
    }
    return tiles;
}

QImage ResourceImage::tileImage(const UvTile& tile) const
{
    QReadLocker locker(&m_fileLock);
    if (!m_tileSet)
        return {};
    const auto& entries = m_tileSet->tiles;
    const auto it = std::lower_bound(entries.begin(), entries.end(), tile,
                                     [](const TileEntry& entry, const UvTile& t) { return tileLess(entry.first, t); });
    if (it == entries.end() || it->first != tile)
        return {};
    const auto index = std::size_t(it - entries.begin());
    return index < m_tileImages.size() ? m_tileImages[index] : QImage();
}

std::optional<ResourceImage::SurfaceDesc> ResourceImage::tileSource(const UvTile& tile) const
{
    QReadLocker locker(&m_fileLock);
    if (!m_tileSet) {
        if (tile != UvTile(0, 0))
            return std::nullopt;
        return SurfaceDesc{fileUrl(), version()};
    }
    const auto& entries = m_tileSet->tiles;
    const auto it = std::lower_bound(entries.begin(), entries.end(), tile,
                                     [](const TileEntry& entry, const UvTile& t) { return tileLess(entry.first, t); });
    if (it == entries.end() || it->first != tile)
        return std::nullopt;
    return it->second;
}

std::int64_t ResourceImage::memoryUsage() const
{
    std::int64_t bytes = 100 + m_image.sizeInBytes();
    for (const QImage& tile : m_tileImages)
        bytes += tile.sizeInBytes();
    return bytes;
}

void ResourceImage::fileFormat(QString& suffix, QString& format) const
{
    const TileSet set = tileSet();
    const QUrl url = !set.tiles.empty() ? set.tiles.front().second.url.resolvedUrl() : fileUrl().resolvedUrl();
    suffix = QFileInfo(url.path()).suffix().toLower();
    format.clear();
}

void ResourceImage::relocate(const FileUrl& url)
{
    if (url.isNull())
        throw relocate_resource_error("invalid file url");
    if (m_tileSet) {
        relocateTileSet(url);
        return;
    }
    setUrl(url.resolvedUrl());
}

void ResourceImage::relocateTileSet(const FileUrl& url)
{
    // The tiles and the description must all be there already: pointing the
    // set at entries that are missing would lose its pixels.
    AbstractArchive* archive = url.archive();
    const QUrl resolved = url.resolvedUrl();
    if (!archive || !url.exists())
        throw relocate_resource_error(resolved.toString().toStdString());
    TileSet moved = tileSet();
    for (auto& [tile, surface] : moved.tiles) {
        const QUrl stored = FileUrl::storageUrl(surface.version);
        if (surface.version.isEmpty() || !archive->containsPath(archive->entryUrl(stored)))
            throw relocate_resource_error(archive->entryUrl(stored).toString().toStdString());
        surface.url = FileUrl(archive->entryUrl(stored), nullptr);
    }
    {
        QWriteLocker locker(&m_fileLock);
        m_tileSet = std::move(moved);
    }
    setUrl(resolved);
}

bool ResourceImage::doInitialize()
{
    // A stored tile set is named by its description entry: the resource
    // becomes the set, its tiles loading from their own entries.
    if (!m_tileSet) {
        if (std::optional<TileSet> stored = readTileSetDescription(fileUrl())) {
            QWriteLocker locker(&m_fileLock);
            m_tileSet = std::move(stored);
        }
    }
    return true;
}

void ResourceImage::doLoad()
{
    m_loadError.clear();
    m_image = QImage();
    m_tileImages.clear();
    if (m_loader.loader) {
        ImageLoadResult loaded = m_loader.loader->load();
        if (loaded)
            m_image = toQImage(*loaded.surface);
        else
            m_loadError = loaded.error;
        return;
    }
    if (!m_tileSet) {
        m_image = decode(fileUrl(), &m_loadError);
        return;
    }
    // One unreadable tile leaves the others usable; the first failure is reported.
    for (const TileEntry& entry : tileSet().tiles) {
        QString error;
        m_tileImages.push_back(decode(entry.second.url, &error));
        if (!error.isEmpty() && m_loadError.isEmpty())
            m_loadError = QStringLiteral("tile %1: %2").arg(udimNumber(entry.first)).arg(error);
    }
}

void ResourceImage::doUnload()
{
    m_image = QImage();
    m_tileImages.clear();
}

bool ResourceImage::openStorage(const FileUrl& destination)
{
    return destination.isResolvable();
}

void ResourceImage::saveTo(const FileUrl& destination, const QString&)
{
    // The stored copy is the original file byte for byte, so that its
    // version (the digest of those bytes) still names it.
    if (m_tileSet) {
        saveTileSet(destination);
        return;
    }
    if (m_loader.loader) {
        // A produced image has no file to copy: its pixels are stored.
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || m_image.isNull() || !m_image.save(&buffer, "PNG"))
            throw save_resource_error("can't encode the produced image");
        writeBytes(destination, png);
        return;
    }
    QString error;
    const std::optional<QByteArray> bytes = readBytes(fileUrl(), &error);
    if (!bytes)
        throw save_resource_error("can't read the image to save");
    writeBytes(destination, *bytes);
}

void ResourceImage::saveTileSet(const FileUrl& destination)
{
    // Each tile goes to resources/<its version> beside the description, as a
    // byte copy of its file like single images; a failure leaves the tiles
    // written so far and no description.
    AbstractArchive* archive = destination.archive();
    if (!archive)
        throw save_resource_error("tile sets are stored in archives only");
    const TileSet set = tileSet();
    QSet<QByteArray> written;
    for (const auto& [tile, surface] : set.tiles) {
        if (surface.version.isEmpty()) {
            dbgError(QStringLiteral("ResourceImage")) << tr("Invalid resource image");
            throw save_resource_error("invalid resource image");
        }
        if (written.contains(surface.version))
            continue;
        const FileUrl stored(archive->entryUrl(FileUrl::storageUrl(surface.version)), nullptr);
        if (stored.resolvedUrl() != surface.url.resolvedUrl()) {
            QString error;
            const std::optional<QByteArray> bytes = readBytes(surface.url, &error);
            if (!bytes || bytes->isEmpty()) {
                dbgError(QStringLiteral("ResourceImage")) << tr("Invalid resource image") << error;
                throw save_resource_error("invalid resource image");
            }
            writeBytes(stored, *bytes);
        }
        written.insert(surface.version);
    }
    writeTileSetDescription(set, destination);
}

QStringList supportedImageFormats()
{
    QStringList formats;
    for (const FileFormatInfo& format : SurfaceImporter::formats())
        formats += format.extensions;
    formats.append(ResourceImage::typeName());
    return formats;
}

} // namespace Zdk
