#pragma once
// The open painting project: its archive and lock file, the registry of the
// documents stored in it, its data contexts and its properties. Saving writes
// a new archive file and moves the project onto it.
#include "kxapplicationstate/ApplicationVersion.h"
#include "kxapplicationstate/SaveMode.h"

#include "paintdata/resource/Owner.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace Zdk {

class ResourceContext;

class AbstractArchive;
class AbstractResource;
class DataContext;
class IProjectDocument;
class ProjectProperties;
class ResourcesDoc;
struct ProjectLoadingOptions;

class KxPaintProject : public QObject {
    Q_OBJECT
public:
    struct FromTemplate {};
    struct NewInMemory {};
    struct Open {};

    KxPaintProject(FromTemplate, const QString& templatePath, ProjectLoadingOptions* options);
    KxPaintProject(NewInMemory, const QString& name, ProjectLoadingOptions* options);
    KxPaintProject(Open, const QString& path, ProjectLoadingOptions* options);
    KxPaintProject(std::unique_ptr<AbstractArchive> archive, ProjectLoadingOptions* options);
    ~KxPaintProject() override;

    AbstractArchive* archive() const;
    ProjectLoadingOptions* loadingOptions() const;
    // The local file of the archive; empty for an in-memory project.
    QString path() const;
    QString displayName() const;
    // Whether this project holds the lock file of its archive.
    bool holdsLock() const;
    // Whether the project cannot be saved where it lies: an opened project
    // whose archive is not writable at its root (a locked, read-only or
    // unpacked project). A new project, in memory or from a template, is
    // writable until a save moves it onto a file.
    bool isReadOnly() const;

    void addDocument(IProjectDocument* document);
    void removeDocument(IProjectDocument* document);
    QList<IProjectDocument*> documents() const;
    bool modifiedDocuments(QStringList* names = nullptr) const;

    void addDataContext(DataContext* context);
    QList<DataContext*> dataContexts() const;

    QVariant settingValue(const QString& key, const QVariant& defaultValue = {}) const;
    void setSettingValue(const QString& key, const QVariant& value);
    void setSettingDefault(const QString& key, const QVariant& value);
    void settingKeys(QStringList& keys) const;
    std::optional<ProjectVersion> versionAtCreation() const;
    std::optional<ProjectVersion> versionAtLastSave() const;
    ProjectProperties* properties() const;

    ResourceContext* resourceContext() const;
    ResourcesDoc* resourcesDocument() const;
    // The resource the project now uses for the given one: an equal resource
    // already in the project (the given owner then keeps its resource), or
    // the given one, which the project takes over. An older version of it in
    // the project is marked outdated.
    QPointer<AbstractResource> addResource(Owner<AbstractResource>& resource);

    // False without an archive; the creator then drops the project.
    // Recreates the resources the archive embeds.
    bool start();
    // Deletes the project's resources and those restored for it.
    void close();

    // Receives the dated backup of each in-place save; without one the backup
    // is removed once the new file is in place.
    void setBackupHandler(std::function<void(const QString&)> handler);

    // An empty path saves in place. False when writing failed (the previous
    // file is untouched); throws relocate_document_error when the project
    // could not move onto the written file.
    bool save(const QString& path, SaveMode mode);
    // Writes a copy and stays where it is; an empty path makes a dated copy
    // beside the project file. Never throws.
    bool saveCopy(const QString& path, SaveMode mode);
    bool saveToArchive(std::unique_ptr<AbstractArchive> archive);
    bool saveAsTemplate(const QString& path, const QVariant& settings);
    // The project's archive is writable and is a local file.
    bool hasWritableFile() const;
    // Makes the next save a full one, whatever it is asked to be.
    void requireFullSave();

signals:
    void archiveChanged();
    void projectAboutToSave(const QString& target);
    void projectSaved();
    void dataContextAdded(const Zdk::DataContext* context);
    void dataContextRemoved(const Zdk::DataContext* context);
    void resourceUpdated(const Zdk::AbstractResource* obsoleteResource, const Zdk::AbstractResource* newResource);

private:
    class Impl_;
    friend class Impl_;
    KxPaintProject(std::unique_ptr<AbstractArchive> archive, bool newProject, ProjectLoadingOptions* options);
    std::unique_ptr<Impl_> d;
};

} // namespace Zdk
