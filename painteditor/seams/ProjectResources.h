#pragma once
// Stand-in for what the open project offers resource producers until
// KxPaintProject (kxapplicationstate/) takes resources: its resource context
// and the hand-over of a new resource, which the project keeps from then on.
#include "paintdata/preset/ResourceSeams.h"

namespace Zdk {

class IProjectResources {
public:
    virtual ~IProjectResources() = default;
    virtual ResourceContext* resourceContext() const = 0;
    // The resource the project keeps: the new one, or a registered one of the
    // same name and version that it keeps instead.
    virtual AbstractResource* adoptProjectResource(Owner<AbstractResource> resource) = 0;
};

} // namespace Zdk
