#pragma once
// The resource kind of bitmap images: textures, masks and environment maps of
// the libraries and projects, each a single file or a UDIM tile set of one
// file per tile. The resource knows where its files live and its version;
// loading decodes them with Qt's image readers.

#include "paintdata/resource/FromFileResource.h"
#include "paintdata/resource/ResourceContext.h"
#include "resources/image/ImageLoader.h"
#include "resources/image/TileNaming.h"

#include <QImage>
#include <QReadWriteLock>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

class QIODevice;

namespace Zdk {

class ResourceImage : public FromFileResource<ResourceImage>
{
    Q_OBJECT

public:
    // Where one surface (the image, or one tile of a set) lives, and its version.
    struct SurfaceDesc
    {
        FileUrl url;
        QByteArray version;
    };
    using TileEntry = std::pair<UvTile, SurfaceDesc>;
    // A UDIM tile set: its tiles sorted by x then y, one entry per tile.
    struct TileSet
    {
        std::vector<TileEntry> tiles;
        int namingIndex = 0;
    };

    ResourceImage(const QString& name, const QUrl& url, ResourceContext* context, const QByteArray& version);
    // A tile set named after the set's base name and versioned by its tiles;
    // of several entries for one tile the first is kept.
    ResourceImage(const TileFileSet& files, ResourceContext* context, int namingIndex, std::vector<TileEntry> entries);
    // An image produced by a loader: its URL is the handle's, which the image
    // keeps (and so the loader) for its lifetime.
    ResourceImage(const QString& name, const ImageLoaderHandle& loader, ResourceContext* context,
                  const QByteArray& version);
    ~ResourceImage() override;

    // Constructs and initialises; an empty owner when initialisation fails.
    static Owner<ResourceImage> create(const QString& name, const QUrl& url, ResourceContext* context,
                                       const QByteArray& version);
    // An image resource over a file on disk, named after the file and
    // versioned by its content; an empty owner when the file cannot be read.
    static Owner<ResourceImage> fromFile(const QString& path, ResourceContext* context);

    // "image": appended to the digest of an image's bytes to make its version.
    static QString typeName();
    static QByteArray versionOfContent(const QByteArray& bytes);
    // The same version, digesting the device's content to its end.
    static QByteArray versionOfDevice(QIODevice* device);

    // The decoded image once loaded; a null image when the file could not be
    // decoded, and for a tile set, whose pixels are per tile.
    QImage image() const;
    // Why the last load failed; empty after a successful one.
    QString loadError() const;

    bool isTileSet() const { return m_tileSet.has_value(); }
    // The tile map of a tile set; empty for a single image.
    TileSet tileSet() const;
    // The tiles of a tile set in tile order; empty for a single image.
    std::vector<UvTile> tiles() const;
    // The decoded tile once loaded; a null image for a tile the set lacks
    // or that could not be decoded.
    QImage tileImage(const UvTile& tile) const;
    // Where the pixels of one UV tile come from: for a tile set the tile's
    // file and version, for a single image its own file and version for
    // tile (0, 0); nothing for any other tile.
    std::optional<SurfaceDesc> tileSource(const UvTile& tile) const;

    QReadWriteLock* contentLock() override { return &m_resourceLock; }
    std::int64_t memoryUsage() const override;
    void fileFormat(QString& suffix, QString& format) const override;
    void relocate(const FileUrl& url) override;
    // Asked with the loader's own URL, an image made by a loader answers where it comes from.
    FileUrl sourceUrl(const FileUrl& overrideUrl) const override;
    Usages supportedUsages() const override { return MATERIAL | ENVIRONMENT | MASK | TEXTURE | PROCEDURAL | LUT; }
    bool openStorage(const FileUrl& destination) override;
    void saveTo(const FileUrl& destination, const QString& format) override;

protected:
    bool doInitialize() override;
    void doLoad() override;
    void doUnload() override;

private:
    // The tiles to resources/<tile version> of the destination's archive,
    // then the description at the destination.
    void saveTileSet(const FileUrl& destination);
    // Points the tiles at resources/<tile version> of the URL's archive and
    // the resource at the description there.
    void relocateTileSet(const FileUrl& url);

    QReadWriteLock m_resourceLock;
    mutable QReadWriteLock m_fileLock; // guards the tiles' URLs
    QImage m_image; // a single image's pixels
    std::optional<TileSet> m_tileSet;
    std::vector<QImage> m_tileImages; // in the order of m_tileSet->tiles
    ImageLoaderHandle m_loader;
    QString m_loadError;
};

// The suffixes Qt can read, then "image", the program's own texture format.
QStringList supportedImageFormats();

} // namespace Zdk
