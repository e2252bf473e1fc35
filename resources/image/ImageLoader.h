#pragma once
// Images that exist as no file but are produced by code on demand (the tips
// and patterns inside a brush file): a producer registers an ImageLoader and
// gets a handle whose URL names an entry of the image-loader archive, so that
// image resources and readers address the image like any file.
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/resource/FileUrl.h"
#include "zdkqt/surfaces/Surface.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

class QIODevice;

namespace Zdk {

// The image, or why there is none. (Not std::expected: the clang-14 fuzz
// build cannot compile it for types with destructors.)
struct ImageLoadResult
{
    std::optional<Surfaces::Surface> surface;
    QString error;
    explicit operator bool() const { return surface.has_value(); }
    static ImageLoadResult failure(const QString& reason) { return ImageLoadResult{std::nullopt, reason}; }
};

class ImageLoader
{
public:
    using Result = ImageLoadResult;

    ImageLoader() = default;
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;
    virtual ~ImageLoader() = default;

    virtual Result load() = 0;
    // Where the image comes from, for the code that needs an image's origin.
    virtual FileUrl sourceUrl() = 0;
};

struct ImageLoaderHandle
{
    std::shared_ptr<ImageLoader> loader;
    std::uint32_t id = 0;

    // "image-loader:///<id>.kximgl"; empty without loader.
    QUrl url() const;
    FileUrl sourceUrl() const;
};

// The archive of loader entries: each opens as the 4 bytes of its id.
class ImageLoaderArchive : public AbstractArchive
{
public:
    ImageLoaderArchive();
    ~ImageLoaderArchive() override;

protected:
    bool entryExists(const QUrl& url) const override;
    QIODevice* openEntry(const QUrl& url, QIODevice::OpenMode mode) const override;
    bool closeDevice(QIODevice* device) const override;
    void clear_() override {}
    bool isLocationReadOnly(const QUrl&) const override { return true; }
};

class ImageLoaderRegistry
{
public:
    // Becomes the process-wide registry when there is none yet; registers its archive.
    ImageLoaderRegistry();
    ~ImageLoaderRegistry();
    ImageLoaderRegistry(const ImageLoaderRegistry&) = delete;
    ImageLoaderRegistry& operator=(const ImageLoaderRegistry&) = delete;

    // Null until the start-up sequence made one.
    static ImageLoaderRegistry* instance();
    static QString extension() { return QStringLiteral("kximgl"); }
    static std::uint32_t idFromUrl(const QUrl& url);

    ImageLoaderHandle registerLoader(std::shared_ptr<ImageLoader> loader);
    // Throws std::out_of_range for an id no registration produced; an error
    // with an empty message for a loader that is gone.
    ImageLoader::Result load(std::uint32_t id) const;
    ImageLoader::Result load(QIODevice* device) const;
    ImageLoader::Result load(const QUrl& url) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace Zdk
