#include "kxapplicationstate/resources/ResourcesDoc.h"

#include "kxapplicationstate/ArchiveEntryHelpers.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/preset/DataPreset.h"
#include "paintdata/preset/ResourceList.h"
#include "resources/PresetResourceFactory.h"
#include "resources/TypedResourceLookup.h"
#include "resources/image/ResourceImage.h"

namespace Zdk {

namespace {

const QString kTocEntry = QStringLiteral("resources.toc");

template<class T>
void createOwnersOfType(const QSet<QString>& urls, ResourceContext* context, std::vector<Owner<AbstractResource>>& out)
{
    AbstractArchive* archive = context ? context->archive() : nullptr;
    if (!archive)
        return;
    for (const QString& text : urls) {
        // The table comes from a file: a URL must name resources/<version>
        // inside this archive and nothing outside it.
        if (!isTocUrlInsideArchive(text, *archive)) {
            dbgWarning(QStringLiteral("Project")) << "skipping resource outside of the project:" << text;
            continue;
        }
        const QUrl url(text);
        if (findResourceByUrl<T>(FileUrl(url, context), 0))
            continue;
        if (Owner<T> owner = createOwnerFromStorage<T>(url, context))
            out.push_back(Owner<AbstractResource>(std::move(owner)));
    }
}

using OwnersOfType = void (*)(const QSet<QString>&, ResourceContext*, std::vector<Owner<AbstractResource>>&);

template<class T>
std::pair<QString, OwnersOfType> embeddable()
{
    return {QString::fromLatin1(T::staticMetaObject.className()), &createOwnersOfType<T>};
}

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
    // The kinds of this program that a project embeds; the table of contents
    // may also name kinds of other editions, which are left alone.
    static const std::pair<QString, OwnersOfType> kinds[] = {
        embeddable<ResourceImage>(),
        embeddable<ResourcePreset>(),
    };
    std::vector<Owner<AbstractResource>> owners;
    for (auto it = list.entries().cbegin(); it != list.entries().cend(); ++it) {
        for (const auto& [className, create] : kinds) {
            if (className == it.key())
                create(it.value(), list.context(), owners);
        }
    }
    return owners;
}

} // namespace Zdk
