#include "resources/PresetResourceFactory.h"

namespace Zdk {

namespace {

// A preset that failed to initialise is discarded.
template<class T>
Owner<T> initialized(T* preset)
{
    if (!preset->initialize()) {
        delete preset;
        return {};
    }
    return Owner<T>(preset);
}

} // namespace

template<>
Owner<ResourcePreset> createResource<ResourcePreset>(const QString& name, const QUrl& url, ResourceContext* context,
                                                     const QByteArray& version)
{
    return initialized(new ResourcePreset(name, url, context, version));
}

template<>
Owner<ResourceLayersPreset> createResource<ResourceLayersPreset>(const QString& name, const QUrl& url,
                                                                 ResourceContext* context, const QByteArray& version)
{
    return initialized(new ResourceLayersPreset(name, url, context, version));
}

} // namespace Zdk
