#pragma once
// The project document of the resources embedded in a project: images,
// presets and the other kinds a user brought in and that must travel with
// the project. Their data live in the archive under resources/<version>; the
// document keeps their table, "resources.toc", and recreates them at open.

#include "kxapplicationstate/IProjectDocument.h"
#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/ResourceContext.h"
#include "paintdata/resource/ResourceList.h"

#include <QCoreApplication>
#include <QPointer>

#include <vector>

namespace Zdk {

class ResourcesDoc : public IProjectDocument
{
    Q_DECLARE_TR_FUNCTIONS(ResourcesDoc)

public:
    explicit ResourcesDoc(ResourceContext* context);
    ~ResourcesDoc() override;

    QString displayName() const override;
    // Modified while resources were added since the last load, relocation or clearing.
    State state() const override;
    // Copies every current resource into the target and lists it there.
    void save(AbstractArchive* current, AbstractArchive* target) override;
    // Throws relocate_document_error, moving nothing, when the archive has no table.
    void relocate(AbstractArchive* archive) override;

    // Takes the owner; the pointer becomes null when the resource goes.
    QPointer<AbstractResource> addResource(Owner<AbstractResource> resource);
    // Recreates the listed resources that nothing registered yet.
    void loadFromArchive(AbstractArchive* archive);
    // Deletes every owned resource.
    void clear();

    const std::vector<Owner<AbstractResource>>& resources() const { return m_resources; }
    ResourceContext* context() const { return m_context; }

private:
    std::vector<Owner<AbstractResource>> m_resources;
    bool m_modified = false; // resources were added since the last load, relocation or clearing
    ResourceContext* m_context;
};

// Writes the list as the archive's "resources.toc"; throws save_document_error
// when the entry cannot be created.
void saveResourceListEntry(const ResourceList& list, AbstractArchive* archive);

// The owners of the listed resources of the registered kinds that are not
// registered yet; entries of other kinds, entries whose URL would leave the
// archive, and resources that fail to initialise are skipped.
std::vector<Owner<AbstractResource>> createResourceOwners(const ResourceList& list);

} // namespace Zdk
