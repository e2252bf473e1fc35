#pragma once
// Which preview engine serves which data type and resource type, and which
// registrations share one engine. The engine classes come from the previews
// subsystem through the makers; a row whose maker or resource type is missing
// is not registered.
#include "app/previews/Owner.h"
#include "app/previews/PreviewsEngines.h"

#include <functional>
#include <memory>

struct QMetaObject;

namespace Zdk::Previews {

class PreviewEngineRegistry;

struct PreviewEngineMakers {
    template <class T>
    using Maker = std::function<std::unique_ptr<T>()>;

    Maker<IObjectPreviewsEngine> dataSourceUniform;
    // Registered for its own data type, and one more instance shared by the material resources.
    Maker<MixedPreviewsEngine> dataSourceProcedural;
    // One instance for bitmap sources, another for image resources.
    Maker<MixedPreviewsEngine> resImage;
    // The fixed picture shown for shaders.
    std::function<Owner<IResourcePreviewsEngine>()> shaderStatic;
    Maker<IResourcePreviewsEngine> resParticles;
    Maker<IResourcePreviewsEngine> layersPreset;
    Maker<IResourcePreviewsEngine> smartMask;
    // One instance shared by tool presets, presets and brushes.
    Maker<MixedPreviewsEngine> toolPreset;
};

// The resource classes whose class names key the resource engines.
struct PreviewResourceTypes {
    const QMetaObject* image = nullptr;
    const QMetaObject* shader = nullptr;
    const QMetaObject* particles = nullptr;
    const QMetaObject* mattraPackage = nullptr;
    const QMetaObject* mattra = nullptr;
    const QMetaObject* preset = nullptr;
    const QMetaObject* brush = nullptr;
    const QMetaObject* layersPreset = nullptr;
    const QMetaObject* smartMask = nullptr;
};

// Returns the number of registrations made.
int registerStartupPreviewEngines(PreviewEngineRegistry& registry, const PreviewEngineMakers& makers,
                                  const PreviewResourceTypes& resourceTypes);

} // namespace Zdk::Previews
