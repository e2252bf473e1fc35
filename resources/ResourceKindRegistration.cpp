#include "resources/ResourceKindRegistration.h"

#include "paintdata/resource/ResourceKinds.h"
#include "resources/PresetResourceFactory.h"
#include "resources/TypedResourceLookup.h"
#include "resources/brushes/GnwResource.h"
#include "resources/exportpreset/ResourceExportPreset.h"
#include "resources/image/ResourceImage.h"

namespace Zdk {

namespace {

template<class T>
void registerKind()
{
    registerResourceKind(QString::fromLatin1(T::staticMetaObject.className()),
                         [](const QString& name, const QUrl& entry, ResourceContext* context,
                            const QByteArray& version) -> Owner<AbstractResource> {
                             return Owner<AbstractResource>(createResource<T>(name, entry, context, version));
                         });
}

} // namespace

void registerResourceKinds()
{
    registerKind<ResourceImage>();
    registerKind<ResourcePreset>();
    registerKind<ResourceLayersPreset>();
    registerKind<ResourceExportPreset>();
    registerKind<GnwResource>();
}

} // namespace Zdk
