#include "resources/image/ImageResourceFactory.h"

#include "zdkqt/TempDirManager.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryFile>

#include <memory>

namespace Zdk {

namespace {

const QString kNameTemplate = QStringLiteral("image.XXXXXX.image");

std::unique_ptr<QTemporaryFile> temporaryImageFile()
{
    if (auto file = TempDirManager_::createTemporaryFile(kNameTemplate))
        return file;
    // Without a run folder (tools, tests) the system's temporary folder serves.
    return std::make_unique<QTemporaryFile>(QDir::temp().filePath(kNameTemplate));
}

} // namespace

Owner<ResourceImage> createImageResource(const QString& name, ResourceContext* context,
                                         const Surfaces::Surface& surface, QString& error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!saveTextureCache(&buffer, surface, &error))
        return {};
    std::unique_ptr<QTemporaryFile> file = temporaryImageFile();
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush()) {
        error = QStringLiteral("Failed to write temporary image at %1").arg(file->fileName());
        return {};
    }
    Owner<ResourceImage> resource = ResourceImage::create(name, QUrl::fromLocalFile(file->fileName()), context,
                                                          ResourceImage::versionOfContent(bytes));
    if (!resource) {
        error = QStringLiteral("Failed to create the image resource %1").arg(name);
        return {};
    }
    // The file goes when the resource does.
    file->close();
    file.release()->setParent(resource.get());
    return resource;
}

} // namespace Zdk
