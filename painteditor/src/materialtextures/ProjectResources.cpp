#include "painteditor/src/materialtextures/ProjectResources.h"

#include "kxapplicationstate/KxPaintProject.h"

namespace Zdk {

ResourceContext* KxPaintProjectResources::resourceContext() const
{
    return project_.resourceContext();
}

AbstractResource* KxPaintProjectResources::adoptProjectResource(Owner<AbstractResource> resource)
{
    // An equal resource already in the project wins; the new one then goes with its owner here.
    return project_.addResource(resource).data();
}

} // namespace Zdk
