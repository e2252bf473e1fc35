#include "paintdata/archive/QtResourceArchive.h"

#include <QFile>

#include <memory>

namespace Zdk {
namespace {

const QString kScheme = QStringLiteral("qt");

// ":" then the URL without its scheme; Qt's resource system collapses the
// repeated slashes of ":///icons/a.png".
QString resourcePath(const QUrl& url)
{
    return QStringLiteral(":") + QStringLiteral("//") + url.authority(QUrl::FullyDecoded) + url.path(QUrl::FullyDecoded);
}

} // namespace

QtResourceArchive::QtResourceArchive(const QUrl& root)
    : AbstractArchive(root, ArchiveAccessMode::FixedReadOnly)
{
}

bool QtResourceArchive::isValid() const
{
    return url().scheme() == kScheme;
}

bool QtResourceArchive::entryExists(const QUrl& entry) const
{
    return entry.scheme() == kScheme && QFile::exists(resourcePath(entry));
}

QIODevice* QtResourceArchive::openEntry(const QUrl& entry, QIODevice::OpenMode mode) const
{
    if (mode != QIODevice::ReadOnly || !entryExists(entry))
        return nullptr;
    auto file = std::make_unique<QFile>(resourcePath(entry));
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file.release();
}

bool QtResourceArchive::closeDevice(QIODevice* device) const
{
    device->close();
    delete device;
    return true;
}

void QtResourceArchive::clear_()
{
}

bool QtResourceArchive::isLocationReadOnly(const QUrl&) const
{
    return true;
}

} // namespace Zdk
