#pragma once
// Tool presets take part in the typed lookups through this factory.

#include "paintdata/preset/ResourcePreset.h"
#include "resources/TypedResourceLookup.h"

namespace Zdk {

template<>
Owner<ResourcePreset> createResource<ResourcePreset>(const QString& name, const QUrl& url, ResourceContext* context,
                                                     const QByteArray& version);

} // namespace Zdk
