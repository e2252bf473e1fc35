#include "kxapplicationstate/ArchiveEntryHelpers.h"

#include "kxapplicationstate/ProjectDocumentErrors.h"
#include "paintdata/archive/AbstractArchive.h"

namespace Zdk {

namespace {

QString archiveText(const AbstractArchive* archive)
{
    return archive != nullptr ? archive->url().toString() : QStringLiteral("null archive");
}

} // namespace

ArchiveDevice openArchiveEntryForRead(AbstractArchive* archive, const QString& path)
{
    ArchiveDevice device(archive, QUrl(path), QIODevice::ReadOnly);
    if (!device.isOpen())
        throw save_document_error(QStringLiteral("Failed to open '%1'").arg(path).toStdString());
    return device;
}

ArchiveDevice openArchiveEntryForWrite(AbstractArchive* archive, const QString& path)
{
    ArchiveDevice device(archive, QUrl(path), QIODevice::WriteOnly);
    if (!device.isOpen())
        throw save_document_error(
            QStringLiteral("Failed to create '%1' in '%2'").arg(path, archiveText(archive)).toStdString());
    return device;
}

void requireArchiveEntry(AbstractArchive* archive, const QString& path)
{
    if (archive == nullptr || !archive->containsPath(QUrl(path)))
        throw relocate_document_error(
            QStringLiteral("Can't find '%1' in '%2'").arg(path, archiveText(archive)).toStdString());
}

} // namespace Zdk
