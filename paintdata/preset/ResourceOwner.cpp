#include "paintdata/preset/ResourceOwner.h"

#include "paintdata/preset/AbstractResource.h"
#include "paintdata/preset/ResourcesManager_.h"

namespace Zdk {

namespace ResourceOwnership {

void adopt(AbstractResource* resource, const std::shared_ptr<OwnerBlock>& block)
{
    resource->m_ownership = block;
    const QVariant origin = resource->property("originUrl");
    if (origin.isValid())
        resource->setMetaData(QStringLiteral("originUrl"), origin);
    ResourcesManager_& manager = ResourcesManager_::instance();
    manager.registerResource(resource);
    for (AbstractResource* child : resource->childResources()) {
        if (!child->isOwned())
            child->m_ownership = block;
        manager.registerResource(child);
    }
}

void release(AbstractResource* resource, const std::shared_ptr<OwnerBlock>& block)
{
    if (block->destroyed.load())
        return;
    ResourcesManager_& manager = ResourcesManager_::instance();
    for (AbstractResource* child : resource->childResources())
        manager.unregisterResource(child);
    manager.unregisterResource(resource);
    delete resource;
}

} // namespace ResourceOwnership

} // namespace Zdk
