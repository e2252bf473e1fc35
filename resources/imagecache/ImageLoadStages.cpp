#include "resources/imagecache/ImageLoadStages.h"

#include "paintdata/archive/AbstractArchive.h"
#include "zdkqt/ApplicationLog.h"
#include "zdkqt/QIODevice_SharedBuffer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace Zdk {

namespace {

const QString kChannel = QStringLiteral("ResourceImage");

QString tr(const char* text)
{
    return QCoreApplication::translate("ResourceImage", text);
}

std::optional<SharedAlignedBuffer> readLocalFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return std::nullopt;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    AlignedByteVector bytes = readAllAligned(file);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return SharedAlignedBuffer(std::move(bytes));
}

} // namespace

ImageContent loadImageContent(const FileUrl& url)
{
    if (url.isNull() && url.context() == nullptr)
        return {};
    ImageContent content;
    content.url = url.resolvedUrl();
    content.suffix = QFileInfo(content.url.path(QUrl::FullyDecoded)).suffix();
    if (AbstractArchive* archive = url.archive())
        content.bytes = archive->readAll(content.url);
    else
        content.bytes = readLocalFile(content.url);
    if (!content.bytes)
        AppLog::error(kChannel, tr("Failed to load image content from file '%1'").arg(content.url.toString()));
    return content;
}

DecodedImage decodeImageContent(Surfaces::SurfaceSize wanted, ImageContent content)
{
    DecodedImage decoded{std::make_shared<SurfaceICC>(), {}};
    if (!content.bytes || content.bytes->bytes().empty())
        return decoded;
    QIODevice_SharedBuffer device(&*content.bytes);
    device.open(QIODevice::ReadOnly);
    QString error;
    SurfaceICC& image = *decoded.image;
    if (!image.load(&device, content.suffix, &error)) {
        image.surface = Surfaces::Surface();
        AppLog::error(kChannel, tr("Failed decode image '%1': %2").arg(content.url.toString(), error));
        return decoded;
    }
    decoded.fullSize = image.surface.size();
    if (wanted.width < image.surface.width() || wanted.height < image.surface.height()) {
        Surfaces::Surface fitted;
        image.surface.resizeToFit(fitted, wanted, Surfaces::kResizeBilinear);
        image.surface = std::move(fitted);
    }
    return decoded;
}

std::shared_ptr<SurfaceICC> rescaleImage(const std::shared_ptr<const SurfaceICC>& source, Surfaces::SurfaceSize wanted)
{
    auto rescaled = std::make_shared<SurfaceICC>();
    source->surface.resizeToFit(rescaled->surface, wanted, Surfaces::kResizeBilinear);
    rescaled->icc = source->icc;
    return rescaled;
}

} // namespace Zdk
