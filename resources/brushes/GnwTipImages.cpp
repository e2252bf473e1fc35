#include "resources/brushes/GnwTipImages.h"

#include "paintdata/archive/ArchiveDevice.h"
#include "resources/brushes/gnw/GnwFile.h"
#include "resources/brushes/gnw/GnwStream.h"
#include "resources/image/ResourceImage.h"
#include "zdkqt/QIODeviceStream.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace Zdk {

namespace {

constexpr int kUsages[] = {AbstractResource::MASK, AbstractResource::TEXTURE};

// The tip's file name, fully decoded, for the messages.
QString fileName(const FileUrl& url)
{
    return url.resolvedUrl().fileName(QUrl::FullyDecoded);
}

class GnwImageLoader : public ImageLoader
{
public:
    GnwImageLoader(const GnwResource* file, int kind, int index) : m_file(file), m_kind(kind), m_index(index) {}

    Result load() override
    {
        const FileUrl url = m_file->fileUrl();
        ArchiveDevice device(url.archive(), url.resolvedUrl(), QIODevice::ReadOnly);
        if (!device.isOpen())
            return Result::failure(GnwResource::tr("Unable to open gnw file '%1'").arg(fileName(url)));
        Stream::QIODeviceStream stream{Stream::details::QIODevice_Device(device.device())};
        const std::optional<Gnw::GnwFile> parsed = Gnw::readGnwFile(stream, Gnw::SkipPixelData);
        if (!parsed)
            return Result::failure(GnwResource::tr("Unable to parse gnw file '%1'").arg(fileName(url)));
        std::optional<Surfaces::Surface> surface;
        stream.clear();
        Gnw::GnwStream input(stream);
        if (m_kind == 0) {
            if (const auto tip = Gnw::readSampleImage(input, *parsed, std::size_t(m_index)))
                surface = tipImageToSurface(*tip, true);
        } else if (m_kind == 1) {
            if (const auto pattern = Gnw::readPatternImage(input, *parsed, std::size_t(m_index)))
                surface = tipImageToSurface(*pattern, false);
        }
        if (!surface)
            return Result::failure(GnwResource::tr("Unable to load %1 %2 in gnw file '%3'")
                                       .arg(tipKindName(m_kind))
                                       .arg(m_index)
                                       .arg(fileName(url)));
        return Result{std::move(surface), {}};
    }

    FileUrl sourceUrl() override
    {
        QUrl url = m_file->fileUrl().resolvedUrl();
        const QString path = url.path(QUrl::FullyDecoded);
        url.setPath(QStringLiteral("%1.%2.%3.gnwimg").arg(path.left(path.size() - 4), tipKindName(m_kind)).arg(m_index),
                    QUrl::DecodedMode);
        return FileUrl(url, nullptr);
    }

private:
    const GnwResource* m_file;
    int m_kind;
    int m_index;
};

} // namespace

QString tipKindName(int kind)
{
    return kind == 0 ? QStringLiteral("alpha") : kind == 1 ? QStringLiteral("stencil") : QStringLiteral("unknown");
}

QString tipKindFolder(int kind)
{
    return kind == 0 ? QStringLiteral("alphas") : kind == 1 ? QStringLiteral("stencils") : QString();
}

QByteArray tipImageVersion(const GnwResource* file, int kind, int index)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(file->version());
    uchar numbers[8];
    qToLittleEndian<qint32>(kind, numbers);
    qToLittleEndian<qint32>(index, numbers + 4);
    hash.addData(reinterpret_cast<const char*>(numbers), 8);
    return hash.result().toHex() + '.' + ResourceImage::typeName().toLatin1();
}

std::optional<Surfaces::Surface> tipImageToSurface(const Gnw::ChannelImage& image, bool square)
{
    using namespace Surfaces;
    const std::int64_t width = image.width();
    const std::int64_t height = image.height();
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const std::size_t pixels = std::size_t(width * height);
    const auto& channels = image.channels;
    const auto holds = [&channels, pixels](std::size_t slot, std::size_t bytesPerValue) {
        return slot < channels.size() && channels[slot].size() >= pixels * bytesPerValue;
    };
    const std::vector<std::uint8_t>* alpha =
        !channels.empty() && !channels.back().empty() && holds(channels.size() - 1, 1) ? &channels.back() : nullptr;
    const bool colour = image.depth == 8 && holds(0, 1) && holds(1, 1) && holds(2, 1);
    const std::vector<std::uint8_t>* value = image.firstChannel();
    PixelFormat format = PF_UNKNOWN;
    if (colour)
        format = PF_RGBA8;
    else if (!value)
        return std::nullopt;
    else if (image.depth == 8)
        format = alpha ? PF_LUMALPHA8 : PF_LUM8;
    else if (image.depth == 16)
        format = PF_LUM16;
    else if (image.depth == 32)
        format = PF_LUM32F;
    else
        return std::nullopt;
    if (!colour && value->size() < pixels * std::size_t(image.depth / 8))
        return std::nullopt;

    const std::int64_t side = std::max(width, height);
    const std::int64_t canvasWidth = square ? side : width;
    const std::int64_t canvasHeight = square ? side : height;
    const std::int64_t left = (canvasWidth - width) / 2;
    const std::int64_t top = (canvasHeight - height) / 2;
    Surface surface(SurfaceLayout(std::uint32_t(canvasWidth), std::uint32_t(canvasHeight), format), 64);
    const std::uint32_t bytes = pixelFormatBytesPerPixel(format);
    for (std::int64_t y = 0; y < canvasHeight; ++y)
        std::memset(surface.row(std::uint32_t(y)), 0, std::size_t(canvasWidth) * bytes);
    for (std::int64_t y = 0; y < height; ++y) {
        std::uint8_t* out = surface.row(std::uint32_t(y + top)) + left * bytes;
        const std::size_t at = std::size_t(y * width);
        if (format == PF_RGBA8) {
            for (std::int64_t x = 0; x < width; ++x) {
                out[4 * x] = channels[0][at + std::size_t(x)];
                out[4 * x + 1] = channels[1][at + std::size_t(x)];
                out[4 * x + 2] = channels[2][at + std::size_t(x)];
                out[4 * x + 3] = alpha ? (*alpha)[at + std::size_t(x)] : 255;
            }
        } else if (format == PF_LUMALPHA8) {
            for (std::int64_t x = 0; x < width; ++x) {
                out[2 * x] = (*value)[at + std::size_t(x)];
                out[2 * x + 1] = (*alpha)[at + std::size_t(x)];
            }
        } else {
            const std::size_t rowBytes = std::size_t(width) * bytes;
            std::memcpy(out, value->data() + at * bytes, rowBytes);
        }
    }
    return surface;
}

void createTipImage(GnwResource::Content& content, GnwResource* file, int kind, int index)
{
    ImageLoaderRegistry* registry = ImageLoaderRegistry::instance();
    if (!registry)
        return;
    const ImageLoaderHandle handle = registry->registerLoader(std::make_shared<GnwImageLoader>(file, kind, index));
    const QString name = QStringLiteral("%1 %2 %3").arg(file->name(), tipKindName(kind)).arg(index);
    auto* image = new ResourceImage(name, handle, file->context(), tipImageVersion(file, kind, index));
    if (!image->initialize()) {
        delete image;
        return;
    }
    Owner<ResourceImage>& stored = content.images[std::size_t(kind)][std::size_t(index)];
    stored = Owner<ResourceImage>(image);
    image->setUsage(AbstractResource::Usages(static_cast<unsigned int>(kUsages[kind])));
    image->setMetaData(MetaDataKeys::RelativeShelfPath, QStringLiteral("%1/%2").arg(tipKindFolder(kind), file->name()));
    image->setMetaData(MetaDataKeys::Keywords, QString::fromLatin1(QvBrushes::kImageEditorName));
    image->setParent(file);
}

} // namespace Zdk
