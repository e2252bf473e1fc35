#include "kxapplicationstate/KxPaintProject.h"

#include "kxapplicationstate/KxPaintProjectImpl.h"
#include "kxapplicationstate/ProjectArchives.h"
#include "kxapplicationstate/ProjectDocumentErrors.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "paintdata/resource/ResourceOrphanage.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

namespace Zdk {

namespace {

std::atomic<int> projectCounter{0};

} // namespace

KxPaintProject::Impl_::ContextDestroyedListener::ContextDestroyedListener(DataContext* context,
                                                                          KxPaintProject* project)
    : DispatchDataListener(context, 1)
    , project_(project)
{
}

void KxPaintProject::Impl_::ContextDestroyedListener::onDataChange(const DataChangeEvent& event)
{
    if (event.type() != ContextDestroyed)
        return;
    DataContext* source = context();
    auto& entries = project_->d->contexts;
    auto found = std::ranges::find(entries, source, &ContextEntry::context);
    if (found == entries.end())
        return;
    KxPaintProject* project = project_;
    entries.erase(found); // destroys this listener: touch no member from here on
    emit project->dataContextRemoved(source);
}

KxPaintProject::Impl_::Impl_(KxPaintProject* owner_, ProjectLoadingOptions* options)
    : owner(owner_)
    , loadingOptions(options)
{
}

KxPaintProject::KxPaintProject(FromTemplate, const QString& templatePath, ProjectLoadingOptions* options)
    : KxPaintProject(openTemplateArchive(templatePath), true, options)
{
}

KxPaintProject::KxPaintProject(NewInMemory, const QString& name, ProjectLoadingOptions* options)
    : KxPaintProject(createMemoryProjectArchive(name), true, options)
{
}

KxPaintProject::KxPaintProject(Open, const QString& path, ProjectLoadingOptions* options)
    : KxPaintProject(openOutsideProjectArchive(path), false, options)
{
}

KxPaintProject::KxPaintProject(std::unique_ptr<AbstractArchive> archive, ProjectLoadingOptions* options)
    : KxPaintProject(std::move(archive), false, options)
{
}

KxPaintProject::KxPaintProject(std::unique_ptr<AbstractArchive> archive, bool newProject,
                               ProjectLoadingOptions* options)
    : d(std::make_unique<Impl_>(this, options))
{
    setObjectName(QStringLiteral("project"));
    d->properties = newProject ? std::make_unique<ProjectProperties>()
                               : std::make_unique<ProjectProperties>(archive.get());
    d->resourceContext = ResourcesManager_::instance().createContext(
        QStringLiteral("project%1").arg(projectCounter.fetch_add(1)), archive.get(), 1, nullptr);
    d->resources = std::make_unique<ResourcesDoc>(d->resourceContext);
    d->storage = std::move(archive);
    d->documents.push_back(d->resources.get());
    d->documents.push_back(d->properties.get());
    d->createdNew = newProject;
    connect(this, &KxPaintProject::archiveChanged, this, [this] { d->createdNew = false; });
}

KxPaintProject::~KxPaintProject()
{
    std::erase(d->documents, d->properties.get());
    std::erase(d->documents, d->resources.get());
    d->contexts.clear();
    d->resources.reset();
    ResourcesManager_::instance().destroyContext(d->resourceContext);
}

AbstractArchive* KxPaintProject::archive() const
{
    return d->storage.archive();
}

ProjectLoadingOptions* KxPaintProject::loadingOptions() const
{
    return d->loadingOptions;
}

QString KxPaintProject::path() const
{
    const AbstractArchive* current = archive();
    if (current == nullptr || !current->url().isLocalFile())
        return {};
    return current->url().toLocalFile();
}

QString KxPaintProject::displayName() const
{
    const QString base = QFileInfo(path()).baseName();
    return base.isEmpty() ? QCoreApplication::translate("Zdk::KxPaintProject", "Untitled") : base;
}

bool KxPaintProject::holdsLock() const
{
    return d->storage.holdsLock();
}

bool KxPaintProject::isReadOnly() const
{
    const AbstractArchive* current = archive();
    return !d->createdNew && current != nullptr && !current->isLocationWritable(QUrl());
}

void KxPaintProject::addDocument(IProjectDocument* document)
{
    if (document != nullptr && std::ranges::find(d->documents, document) == d->documents.end())
        d->documents.push_back(document);
}

void KxPaintProject::removeDocument(IProjectDocument* document)
{
    std::erase(d->documents, document);
}

QList<IProjectDocument*> KxPaintProject::documents() const
{
    return QList<IProjectDocument*>(d->documents.begin(), d->documents.end());
}

bool KxPaintProject::modifiedDocuments(QStringList* names) const
{
    QStringList modified;
    for (IProjectDocument* document : d->documents)
        if (document->state().value == IProjectDocument::State::Modified)
            modified.append(document->displayName());
    if (names != nullptr)
        *names = modified;
    return !modified.isEmpty();
}

void KxPaintProject::addDataContext(DataContext* context)
{
    d->contexts.push_back({context, std::make_unique<Impl_::ContextDestroyedListener>(context, this)});
    emit dataContextAdded(context);
}

QList<DataContext*> KxPaintProject::dataContexts() const
{
    QList<DataContext*> contexts;
    for (const auto& entry : d->contexts)
        contexts.append(entry.context);
    return contexts;
}

QVariant KxPaintProject::settingValue(const QString& key, const QVariant& defaultValue) const
{
    const QVariant fallback = d->settingDefaults.value(key, defaultValue);
    return d->properties ? d->properties->value(key, fallback) : fallback;
}

void KxPaintProject::setSettingValue(const QString& key, const QVariant& value)
{
    d->properties->setValue(key, value);
}

void KxPaintProject::setSettingDefault(const QString& key, const QVariant& value)
{
    d->settingDefaults.insert(key, value);
}

void KxPaintProject::settingKeys(QStringList& keys) const
{
    keys = d->properties->keys();
}

std::optional<ProjectVersion> KxPaintProject::versionAtCreation() const
{
    return d->properties ? d->properties->versionAtCreation() : std::nullopt;
}

std::optional<ProjectVersion> KxPaintProject::versionAtLastSave() const
{
    return d->properties ? d->properties->versionAtLastSave() : std::nullopt;
}

ProjectProperties* KxPaintProject::properties() const
{
    return d->properties.get();
}

ResourceContext* KxPaintProject::resourceContext() const
{
    return d->resourceContext;
}

ResourcesDoc* KxPaintProject::resourcesDocument() const
{
    return d->resources.get();
}

QPointer<AbstractResource> KxPaintProject::addResource(Owner<AbstractResource>& resource)
{
    if (!resource)
        return {};
    AbstractResource* added = resource.get();
    added->setContext(d->resourceContext);
    const QList<AbstractResource*> named = ResourcesManager_::instance().findResources(
        d->resourceContext, added->name(), QByteArray(),
        ResourcesManager_::RequireName | ResourcesManager_::RequireContext);
    AbstractResource* match = nullptr;
    AbstractResource* obsolete = nullptr;
    for (AbstractResource* existing : named) {
        if (existing == added || existing->metaObject() != added->metaObject())
            continue;
        if (existing->version() == added->version()) {
            if (!added->isOutdated() && existing->isOutdated())
                existing->setOutdated(false);
            match = existing;
        } else if (!existing->isOutdated()) {
            existing->setOutdated(true);
            obsolete = existing;
        }
    }
    if (match)
        return QPointer<AbstractResource>(match);
    if (obsolete)
        emit resourceUpdated(obsolete, added);
    return d->resources->addResource(std::move(resource));
}

bool KxPaintProject::start()
{
    AbstractArchive* current = archive();
    if (current == nullptr)
        return false;
    try {
        d->resources->loadFromArchive(current);
    } catch (...) {
        // The project stays usable without the resources that could not be read.
        printCurrentException();
    }
    return true;
}

void KxPaintProject::close()
{
    d->resources->clear();
    if (ResourceOrphanage* orphanage = ResourceOrphanage::instance())
        orphanage->reset();
}

void KxPaintProject::setBackupHandler(std::function<void(const QString&)> handler)
{
    d->backupHandler = std::move(handler);
}

bool KxPaintProject::hasWritableFile() const
{
    const AbstractArchive* current = archive();
    return current != nullptr && current->isLocationWritable(QUrl()) && !path().isEmpty();
}

void KxPaintProject::requireFullSave()
{
    d->fullSaveRequired = true;
}

} // namespace Zdk
