#pragma once
// Where the channel images of an import go: a resource context and the
// hand-over of each new resource to the project, which keeps it (or an equal
// one it already has) from then on.
#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/ResourceContext.h"

namespace Zdk {

class KxPaintProject;

class IProjectResources {
public:
    virtual ~IProjectResources() = default;
    virtual ResourceContext* resourceContext() const = 0;
    // The resource the project keeps: the new one, or a registered one of the
    // same name and version that it keeps instead; null when it takes none.
    virtual AbstractResource* adoptProjectResource(Owner<AbstractResource> resource) = 0;
};

// The open project's own resources.
class KxPaintProjectResources final : public IProjectResources {
public:
    explicit KxPaintProjectResources(KxPaintProject& project)
        : project_(project)
    {
    }
    ResourceContext* resourceContext() const override;
    AbstractResource* adoptProjectResource(Owner<AbstractResource> resource) override;

private:
    KxPaintProject& project_;
};

} // namespace Zdk
