#include "kxapplicationstate/resources/ResourcesDoc.h"

#include "kxapplicationstate/ArchiveEntryHelpers.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/resource/ResourceKinds.h"
#include "paintdata/resource/ResourceList.h"
#include "zdkqt/DebugStreams.h"

namespace Zdk {

namespace {

const QString kTocEntry = QStringLiteral("resources.toc");

} // namespace

ResourcesDoc::ResourcesDoc(ResourceContext* context) : m_context(context) {}

ResourcesDoc::~ResourcesDoc()
{
    clear();
}

QString ResourcesDoc::displayName() const
{
    return tr("Resources");
}

IProjectDocument::State ResourcesDoc::state() const
{
    return {m_modified ? State::Modified : State::Unchanged};
}

QPointer<AbstractResource> ResourcesDoc::addResource(Owner<AbstractResource> resource)
{
    if (!resource)
        return {};
    QPointer<AbstractResource> pointer = resource.pointer();
    m_modified = true;
    m_resources.push_back(std::move(resource));
    return pointer;
}

void ResourcesDoc::loadFromArchive(AbstractArchive* archive)
{
    ResourceList list(m_context);
    {
        ArchiveDevice device(archive, QUrl(kTocEntry), QIODevice::ReadOnly);
        list.load(device.device());
        device.close();
    }
    for (Owner<AbstractResource>& owner : createResourceOwners(list))
        m_resources.push_back(std::move(owner));
    m_modified = false;
}

void ResourcesDoc::save(AbstractArchive*, AbstractArchive* target)
{
    ResourceList list(m_context);
    for (const Owner<AbstractResource>& owner : m_resources) {
        if (owner->isOutdated())
            continue;
        owner->copyToArchive(target);
        list.add(owner.get(), ResourceList::AddCurrentOfContext);
    }
    saveResourceListEntry(list, target);
}

void ResourcesDoc::relocate(AbstractArchive* archive)
{
    requireArchiveEntry(archive, kTocEntry);
    for (const Owner<AbstractResource>& owner : m_resources) {
        if (!owner->isOutdated())
            owner->relocateToArchive(archive);
    }
    m_modified = false;
}

void ResourcesDoc::clear()
{
    m_modified = false;
    m_resources.clear();
}

void saveResourceListEntry(const ResourceList& list, AbstractArchive* archive)
{
    ArchiveDevice device = openArchiveEntryForWrite(archive, kTocEntry);
    list.save(device.device());
    device.close();
}

std::vector<Owner<AbstractResource>> createResourceOwners(const ResourceList& list)
{
    QStringList refused;
    std::vector<Owner<AbstractResource>> owners = createListedResources(list, &refused);
    for (const QString& text : refused)
        dbgWarning(QStringLiteral("Project")) << "skipping resource outside of the project:" << text;
    return owners;
}

} // namespace Zdk
