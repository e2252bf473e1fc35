#include "resources/EmbeddedResourceCreators.h"

#include "paintdata/preset/ResourceList.h"
#include "resources/TypedResourceLookup.h"
#include "resources/image/ResourceImage.h"

namespace Zdk {

void installEmbeddedResourceCreators()
{
    ResourceList::setCreator(QString::fromLatin1(ResourceImage::staticMetaObject.className()),
                             [](const FileUrl& url, ResourceContext* context) -> Owner<AbstractResource> {
                                 // A version registered already (by a library) is not created twice.
                                 if (findResourceByUrl<ResourceImage>(FileUrl(url.toUrl(), context), 0))
                                     return {};
                                 return createOwnerFromStorage<ResourceImage>(url.toUrl(), context);
                             });
}

} // namespace Zdk
