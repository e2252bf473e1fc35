// Saving a paint project. Every save writes a new archive file beside its
// target, syncs it and only then moves it into place, so the previous file
// survives any failure while writing, and a crash or power cut at any moment
// leaves the previous or the new version whole.
#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/BackupFiles.h"
#include "kxapplicationstate/KxPaintProjectImpl.h"
#include "kxapplicationstate/ProjectArchives.h"
#include "kxapplicationstate/ProjectDocumentErrors.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/resource/ResourceList.h"
#include "zdkqt/DurableFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace Zdk {

namespace {

const QString kChannel = QStringLiteral("Project");

std::string text(const QString& message)
{
    return message.toStdString();
}

bool samePath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return a == b;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

QString temporarySaveName(const QString& path)
{
    return QStringLiteral("%1.tmpsave").arg(path);
}

// The marker file present while a save runs; gone afterwards, also on failure.
class SaveMarker {
public:
    explicit SaveMarker(const QString& target)
    {
        if (target.isEmpty())
            return;
        path_ = QStringLiteral("%1.lock").arg(target);
        QFile marker(path_);
        if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
            path_.clear();
    }
    ~SaveMarker()
    {
        if (!path_.isEmpty())
            QFile::remove(path_);
    }
    SaveMarker(const SaveMarker&) = delete;
    SaveMarker& operator=(const SaveMarker&) = delete;

private:
    QString path_;
};

// Removes a partly written file unless the write was committed.
class PartialFile {
public:
    explicit PartialFile(QString path)
        : path_(std::move(path))
    {
    }
    ~PartialFile()
    {
        if (!committed_)
            QFile::remove(path_);
    }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    void commit() { committed_ = true; }

private:
    QString path_;
    bool committed_ = false;
};

} // namespace

void KxPaintProject::Impl_::saveDocuments(AbstractArchive* target, SaveMode mode)
{
    AbstractArchive* current = storage.archive();
    for (IProjectDocument* document : documents) {
        if (mode != FULL && document->state().value == IProjectDocument::State::Unchanged)
            continue;
        try {
            document->save(current, target);
        } catch (...) {
            std::throw_with_nested(
                save_document_error(text(QStringLiteral("failed to save '%1' document").arg(document->displayName()))));
        }
    }
}

void KxPaintProject::Impl_::saveCopy(const QString& path, SaveMode mode)
{
    const QString current = owner->path();
    try {
        if (samePath(path, current))
            throw save_document_error("can't save in-place");
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw save_document_error(text(QStringLiteral("failed to remove previous file (%1)").arg(path)));
        if (mode == INCREMENTAL) {
            if (current.isEmpty() || fullSaveRequired) {
                AppLog::dbgInfo(kChannel, QStringLiteral("Override save mode to FULL %1 %2")
                                              .arg(current)
                                              .arg(fullSaveRequired ? 1 : 0));
                mode = FULL;
            } else if (!copyFileContent(current, path)) {
                // Writing only the changed documents into an empty file would
                // lose every other one.
                throw save_document_error(text(QStringLiteral("failed to copy '%1' to '%2'").arg(current, path)));
            }
        }
        PartialFile partial(path);
        {
            std::unique_ptr<AbstractArchive> target = createWritableProjectArchive(path);
            if (!target)
                throw save_document_error("archive creation failed");
            saveDocuments(target.get(), mode);
        }
        partial.commit();
    } catch (...) {
        std::throw_with_nested(
            save_document_error(text(QStringLiteral("save copy failed (%1, %2)").arg(path, saveModeName(mode)))));
    }
}

void KxPaintProject::Impl_::recoverOnto(const QString& path)
{
    if (storage.archive() != nullptr || path.isEmpty() || !QFileInfo(path).isFile())
        return;
    std::unique_ptr<AbstractArchive> previous = openProjectArchive(path);
    if (!previous)
        return;
    resourceContext->setArchive(previous.get());
    for (IProjectDocument* document : documents) {
        try {
            document->relocate(previous.get());
        } catch (...) {
            printCurrentException();
        }
    }
    storage = std::move(previous);
    emit owner->archiveChanged();
}

void KxPaintProject::Impl_::writeProject(const QString& target, SaveMode mode)
{
    const QString current = owner->path();
    const bool inPlace = samePath(target, current);
    bool released = false;
    try {
        if (inPlace && !owner->hasWritableFile())
            throw save_document_error("can't save inplace");
        const QString tmp = temporarySaveName(target);
        saveCopy(tmp, mode);

        storage = std::unique_ptr<AbstractArchive>();
        resourceContext->setArchive(nullptr);
        released = true;
        QString backup;
        if (inPlace && QFileInfo::exists(target)) {
            backup = moveIntoPlace(tmp, target);
            AppLog::dbgInfo(kChannel, QStringLiteral("project backup file %1").arg(backup));
        } else {
            try {
                replaceFile(tmp, target);
            } catch (...) {
                QFile::remove(tmp);
                throw;
            }
        }
        std::unique_ptr<AbstractArchive> archive = openProjectArchive(target);
        if (!archive)
            throw relocate_document_error("archive creation failed");
        relocate(std::move(archive));
        if (!backup.isEmpty()) {
            if (backupHandler) {
                try {
                    backupHandler(backup);
                } catch (...) {
                }
            } else if (!retireFile(backup)) {
                AppLog::warning(kChannel, QCoreApplication::translate("Zdk::KxPaintProject", "The previous version of the project was kept at '%1'")
                                              .arg(backup));
            }
        }
    } catch (const save_document_error&) {
        std::throw_with_nested(
            save_document_error(text(QStringLiteral("save failed (%1, %2)").arg(target, saveModeName(mode)))));
    } catch (...) {
        // The project let go of its file: put it back on whichever file now
        // holds the project, so nothing goes on using a destroyed archive.
        if (released)
            recoverOnto(QFileInfo::exists(target) ? target : current);
        std::throw_with_nested(
            relocate_document_error(text(QStringLiteral("save failed (%1, %2)").arg(target, saveModeName(mode)))));
    }
}

void KxPaintProject::Impl_::relocate(std::unique_ptr<AbstractArchive> archive)
{
    resourceContext->setArchive(archive.get());
    for (IProjectDocument* document : documents) {
        try {
            document->relocate(archive.get());
        } catch (...) {
            std::throw_with_nested(relocate_document_error(
                text(QStringLiteral("relocate failed for '%1' document").arg(document->displayName()))));
        }
    }
    storage = ArchiveAndLock(std::move(archive));
    try {
        emit owner->archiveChanged();
    } catch (...) {
    }
    fullSaveRequired = false;
}

bool KxPaintProject::save(const QString& path, SaveMode mode)
{
    const QString target = path.isEmpty() ? this->path() : path;
    AppLog::dbgInfo(kChannel, QStringLiteral("Saving project to '%1' in mode %2").arg(target, saveModeName(mode)));
    SaveMarker marker(target);
    try {
        d->properties->stampLastSaveVersion();
        emit projectAboutToSave(target);
        d->writeProject(target, mode);
        emit projectSaved();
        return true;
    } catch (const save_document_error&) {
        AppLog::error(kChannel, tr("Failed to save project to '%1'").arg(target));
        printCurrentException();
        return false;
    } catch (...) {
        printCurrentException();
        throw relocate_document_error(text(tr("Failed to relocate to saved project file '%1'").arg(target)));
    }
}

bool KxPaintProject::saveCopy(const QString& path, SaveMode mode)
{
    QString target = path;
    if (target.isEmpty() && !this->path().isEmpty())
        target = backupFilePath(this->path(), false);
    AppLog::dbgInfo(kChannel, QStringLiteral("Saving project copy to '%1' in mode %2").arg(target, saveModeName(mode)));
    SaveMarker marker(target);
    try {
        if (target.isEmpty() || samePath(target, this->path()))
            throw save_document_error(text(QStringLiteral("save copy failed (%1, %2): can't save in-place")
                                               .arg(target, saveModeName(mode))));
        d->properties->stampLastSaveVersion();
        emit projectAboutToSave(target);
        const QString tmp = temporarySaveName(target);
        d->saveCopy(tmp, mode);
        try {
            replaceFile(tmp, target);
        } catch (...) {
            QFile::remove(tmp);
            throw;
        }
        emit projectSaved();
        return true;
    } catch (...) {
        AppLog::error(kChannel, tr("Save copy to '%1' failed").arg(target));
        printCurrentException();
        return false;
    }
}

bool KxPaintProject::saveToArchive(std::unique_ptr<AbstractArchive> archive)
{
    const QString url = archive ? archive->url().toString() : QString();
    AppLog::dbgInfo(kChannel, QStringLiteral("Saving project to custom archive '%1'").arg(url));
    try {
        if (!archive)
            throw save_document_error("Can't save to a null archive");
        if (archive->accessMode() == ArchiveAccessMode::ReadWrite)
            archive->clear();
        d->properties->stampLastSaveVersion();
        emit projectAboutToSave(url);
        d->saveDocuments(archive.get(), FULL);
        d->storage = std::unique_ptr<AbstractArchive>();
        d->resourceContext->setArchive(nullptr);
        d->relocate(std::move(archive));
        emit projectSaved();
        return true;
    } catch (const save_document_error&) {
        printCurrentException();
        return false;
    } catch (...) {
        printCurrentException();
        throw relocate_document_error(text(tr("Failed to relocate to saved project archive '%1'").arg(url)));
    }
}

void KxPaintProject::Impl_::exportTemplate(const QString& path, const QVariant& settings)
{
    try {
        // Written beside the template and moved over it when complete, so a
        // failure keeps the previous template.
        const QString tmp = temporarySaveName(path);
        QFile::remove(tmp);
        PartialFile partial(tmp);
        {
            std::unique_ptr<AbstractArchive> archive = createWritableProjectArchive(tmp);
            if (!archive)
                throw save_document_error("archive creation failed");
            ResourceList resources(resourceContext);
            for (IProjectDocument* document : documents) {
                try {
                    document->saveTemplate(archive.get(), &resources, settings);
                } catch (...) {
                    std::throw_with_nested(
                        save_document_error(text(QStringLiteral("failed to save '%1' template").arg(path))));
                }
            }
            saveResourceListEntry(resources, archive.get());
            writeAnalyticsName(archive.get(), QFileInfo(path).baseName());
        }
        replaceFile(tmp, path);
        partial.commit();
    } catch (...) {
        std::throw_with_nested(save_document_error(text(QStringLiteral("failed to save template '%1'").arg(path))));
    }
}

bool KxPaintProject::saveAsTemplate(const QString& path, const QVariant& settings)
{
    try {
        d->exportTemplate(path, settings);
        return true;
    } catch (...) {
        AppLog::error(kChannel, tr("Failed to create template '%1'").arg(path));
        printCurrentException();
        return false;
    }
}

} // namespace Zdk
