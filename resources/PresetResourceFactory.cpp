#include "resources/PresetResourceFactory.h"

namespace Zdk {

template<>
Owner<ResourcePreset> createResource<ResourcePreset>(const QString& name, const QUrl& url, ResourceContext* context,
                                                     const QByteArray& version)
{
    auto* preset = new ResourcePreset(name, url, context, version);
    if (!preset->initialize()) {
        delete preset;
        return {};
    }
    return Owner<ResourcePreset>(preset);
}

} // namespace Zdk
