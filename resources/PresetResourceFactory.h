#pragma once
// Tool and layer presets take part in the typed lookups through these factories.

#include "paintdata/preset/ResourceLayersPreset.h"
#include "paintdata/preset/ResourcePreset.h"
#include "resources/TypedResourceLookup.h"

namespace Zdk {

template<>
Owner<ResourcePreset> createResource<ResourcePreset>(const QString& name, const QUrl& url, ResourceContext* context,
                                                     const QByteArray& version);

template<>
Owner<ResourceLayersPreset> createResource<ResourceLayersPreset>(const QString& name, const QUrl& url,
                                                                 ResourceContext* context, const QByteArray& version);

} // namespace Zdk
