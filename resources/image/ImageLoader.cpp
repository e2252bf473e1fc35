#include "resources/image/ImageLoader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>
#include <QtEndian>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace Zdk {

namespace {

const QString kRoot = QStringLiteral("image-loader:///");

std::atomic<std::uint32_t> nextId{0};
std::atomic<ImageLoaderRegistry*> processRegistry{nullptr};

} // namespace

QUrl ImageLoaderHandle::url() const
{
    if (!loader)
        return {};
    return QUrl(QStringLiteral("%1%2.%3").arg(kRoot).arg(id).arg(ImageLoaderRegistry::extension()), QUrl::TolerantMode);
}

FileUrl ImageLoaderHandle::sourceUrl() const
{
    return loader ? loader->sourceUrl() : FileUrl();
}

ImageLoaderArchive::ImageLoaderArchive() : AbstractArchive(QUrl(kRoot), ArchiveAccessMode::FixedReadOnly) {}

ImageLoaderArchive::~ImageLoaderArchive() = default;

bool ImageLoaderArchive::entryExists(const QUrl& url) const
{
    return url.fileName(QUrl::FullyDecoded).endsWith(ImageLoaderRegistry::extension(), Qt::CaseSensitive);
}

QIODevice* ImageLoaderArchive::openEntry(const QUrl& url, QIODevice::OpenMode mode) const
{
    auto* device = new QBuffer();
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(ImageLoaderRegistry::idFromUrl(url), bytes.data());
    device->setData(bytes);
    device->open(mode);
    return device;
}

bool ImageLoaderArchive::closeDevice(QIODevice* device) const
{
    delete device;
    return true;
}

struct ImageLoaderRegistry::Private
{
    std::uint64_t base = 0;
    mutable QReadWriteLock lock;
    std::vector<std::weak_ptr<ImageLoader>> loaders;
    std::unique_ptr<ImageLoaderArchive> archive;
};

ImageLoaderRegistry::ImageLoaderRegistry() : d(std::make_unique<Private>())
{
    d->base = nextId.load();
    d->archive = std::make_unique<ImageLoaderArchive>();
    if (!d->archive->registerArchive())
        d->archive.reset();
    ImageLoaderRegistry* expected = nullptr;
    processRegistry.compare_exchange_strong(expected, this);
}

ImageLoaderRegistry::~ImageLoaderRegistry()
{
    ImageLoaderRegistry* self = this;
    processRegistry.compare_exchange_strong(self, nullptr);
}

ImageLoaderRegistry* ImageLoaderRegistry::instance()
{
    return processRegistry.load();
}

std::uint32_t ImageLoaderRegistry::idFromUrl(const QUrl& url)
{
    bool number = false;
    const std::uint32_t id = url.fileName(QUrl::FullyDecoded).section(QLatin1Char('.'), 0, 0).toUInt(&number);
    return number ? id : 0;
}

ImageLoaderHandle ImageLoaderRegistry::registerLoader(std::shared_ptr<ImageLoader> loader)
{
    QWriteLocker locker(&d->lock);
    const std::uint32_t id = nextId.fetch_add(1);
    // Ids of registrations made before this registry have no slot of theirs.
    d->loaders.resize(std::size_t(std::uint64_t(id) - d->base));
    d->loaders.push_back(loader);
    return ImageLoaderHandle{std::move(loader), id};
}

ImageLoader::Result ImageLoaderRegistry::load(std::uint32_t id) const
{
    std::shared_ptr<ImageLoader> loader;
    {
        QReadLocker locker(&d->lock);
        const std::uint64_t index = std::uint64_t(id) - d->base;
        if (std::uint64_t(id) < d->base || index >= d->loaders.size())
            throw std::out_of_range("image loader id");
        loader = d->loaders[std::size_t(index)].lock();
    }
    if (!loader)
        return ImageLoadResult::failure(QString());
    return loader->load();
}

ImageLoader::Result ImageLoaderRegistry::load(QIODevice* device) const
{
    uchar bytes[4] = {0, 0, 0, 0};
    if (device)
        device->read(reinterpret_cast<char*>(bytes), 4);
    return load(qFromLittleEndian<quint32>(bytes));
}

ImageLoader::Result ImageLoaderRegistry::load(const QUrl& url) const
{
    return load(idFromUrl(url));
}

} // namespace Zdk
