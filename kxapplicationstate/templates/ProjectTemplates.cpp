#include "kxapplicationstate/templates/ProjectTemplates.h"

#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/KxCoreApplication_.h"
#include "kxapplicationstate/seams/ProjectTemplates.h"
#include "paintdata/archive/Hdf5Archive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMap>

#include <memory>

namespace Zdk {

namespace {

const QDir::SortFlags kListingOrder = QDir::Name;

QString templatePattern()
{
    return QStringLiteral("*.%1").arg(kTemplateExtension);
}

QFileInfoList subfolders(const QString& folder)
{
    return QDir(folder).entryInfoList(QDir::Dirs | QDir::Readable | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                      kListingOrder);
}

} // namespace

void collectTemplateFiles(const QString& folder, QStringList& files, bool insideTemplates)
{
    if (insideTemplates) {
        const QFileInfoList found = QDir(folder).entryInfoList({templatePattern()}, QDir::Files | QDir::Readable,
                                                               kListingOrder);
        for (const QFileInfo& file : found)
            files.append(file.absoluteFilePath());
    }
    for (const QFileInfo& subfolder : subfolders(folder))
        collectTemplateFiles(subfolder.absoluteFilePath(), files,
                             insideTemplates || subfolder.fileName() == kTemplatesFolderName);
}

QList<ProjectTemplateFile> listProjectTemplates()
{
    QMap<QString, QStringList> byShelf;
    for (const QString& name : listShelfNames(-1)) {
        const std::optional<ShelfRecord> shelf = findShelfRecord(name);
        if (!shelf)
            continue;
        QStringList files;
        collectTemplateFiles(shelf->rootPath, files, false);
        if (!files.isEmpty())
            byShelf.insert(name, files);
    }
    QList<ProjectTemplateFile> templates;
    for (auto it = byShelf.cbegin(); it != byShelf.cend(); ++it) {
        for (const QString& path : it.value())
            templates.append({it.key(), path});
    }
    return templates;
}

bool templateFileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

ProjectLoadingOptions readTemplateSettings(const QString& path)
{
    ProjectLoadingOptions options;
    KxCoreApplication_* core = KxCoreApplication_::instance();
    if (path.isEmpty() || core == nullptr)
        return options;
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    std::unique_ptr<AbstractArchive> opened;
    AbstractArchive* archive = AbstractArchive::findRegisteredArchive(url);
    if (archive == nullptr) {
        if (!QFileInfo(path).isFile())
            return options;
        opened = std::make_unique<Hdf5Archive>(url, ArchiveAccessMode::FixedReadOnly);
        if (!opened->registerArchive())
            return options;
        archive = opened.get();
    }
    core->readLoadingOptions(*archive, &options);
    return options;
}

QString platformSaveFileDialog(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString chooseTemplateSavePath(QWidget* parent, const SaveFileDialog& ask)
{
    QString startFolder;
    if (const std::optional<ShelfRecord> shelf = findShelfRecord(defaultShelfName())) {
        const QDir root(shelf->rootPath);
        if (root.mkpath(kTemplatesFolderName))
            startFolder = root.filePath(kTemplatesFolderName);
    }
    QString path = ask(parent, QCoreApplication::translate("Zdk::ProjectTemplates", "Save template"), startFolder,
                       templatePattern());
    if (path.isEmpty())
        return {};

    const QUrl location = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (const AbstractArchive* archive = AbstractArchive::findArchive(location);
        archive != nullptr && !archive->isWritable(location)) {
        AppLog::error(kTemplateLogChannel, QStringLiteral("Can't save template: the path '%1' is in read only").arg(path));
        return {};
    }
    if (QFileInfo(path).suffix() != kTemplateExtension)
        path += QStringLiteral(".") + kTemplateExtension;

    // The save writes beside the file and renames over it, so a template
    // already there is kept until the new one is complete; it can only be
    // replaced when its folder can be written.
    const QFileInfo target(path);
    if (target.exists() && !QFileInfo(target.absolutePath()).isWritable())
        AppLog::error(kTemplateLogChannel,
                      QStringLiteral("The file '%1' can't be removed. Please check if it is not currently used by "
                                     "another process.")
                          .arg(path));
    return path;
}

} // namespace Zdk
