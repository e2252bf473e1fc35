#include "app/previews/StartupPreviewEngines.h"

#include "app/previews/PreviewEngineRegistry.h"
#include "app/previews/SharedPreviewsEngines.h"

#include <QMetaObject>

namespace Zdk::Previews {

namespace {

template <class T>
std::unique_ptr<T> make(const PreviewEngineMakers::Maker<T>& maker)
{
    return maker ? maker() : nullptr;
}

class Registrations {
public:
    explicit Registrations(PreviewEngineRegistry& registry)
        : registry_(registry)
    {
    }

    template <class Engine>
    void object(const char* dataTypeName, std::unique_ptr<Engine> engine)
    {
        if (!engine)
            return;
        Owner<Engine> owner(engine.release());
        registry_.registerObjectEngine(QString::fromLatin1(dataTypeName), Owner<IObjectPreviewsEngine>(std::move(owner)));
        ++count_;
    }

    template <class Engine>
    void resource(const QMetaObject* type, std::unique_ptr<Engine> engine)
    {
        if (type == nullptr || !engine)
            return;
        resource(type, Owner<IResourcePreviewsEngine>(Owner<Engine>(engine.release())));
    }

    void resource(const QMetaObject* type, Owner<IResourcePreviewsEngine> owner)
    {
        if (type == nullptr || !owner)
            return;
        registry_.registerResourceEngine(*type, std::move(owner));
        ++count_;
    }

    int count() const { return count_; }

private:
    PreviewEngineRegistry& registry_;
    int count_ = 0;
};

template <class Adapter, class Interface>
std::unique_ptr<Adapter> shareOf(const std::shared_ptr<MixedPreviewsEngine>& engine)
{
    if (!engine)
        return nullptr;
    return std::make_unique<Adapter>(std::shared_ptr<Interface>(engine));
}

} // namespace

int registerStartupPreviewEngines(PreviewEngineRegistry& registry, const PreviewEngineMakers& makers,
                                  const PreviewResourceTypes& types)
{
    std::shared_ptr<MixedPreviewsEngine> sharedProcedural = make(makers.dataSourceProcedural);
    std::shared_ptr<MixedPreviewsEngine> sharedPreset = make(makers.toolPreset);

    Registrations add(registry);
    add.object("DataSourceUniform", make(makers.dataSourceUniform));
    add.object("DataSourceProcedural", make(makers.dataSourceProcedural));
    add.object("DataSourceBitmap", make(makers.resImage));
    add.object("DataToolPreset", shareOf<SharedObjectPreviewsEngine, IObjectPreviewsEngine>(sharedPreset));

    add.resource(types.image, make(makers.resImage));
    if (makers.shaderStatic && types.shader != nullptr)
        add.resource(types.shader, makers.shaderStatic());
    add.resource(types.particles, make(makers.resParticles));
    add.resource(types.mattraPackage, shareOf<SharedResourcePreviewsEngine, IResourcePreviewsEngine>(sharedProcedural));
    add.resource(types.mattra, shareOf<SharedResourcePreviewsEngine, IResourcePreviewsEngine>(sharedProcedural));
    add.resource(types.preset, shareOf<SharedResourcePreviewsEngine, IResourcePreviewsEngine>(sharedPreset));
    add.resource(types.brush, shareOf<SharedResourcePreviewsEngine, IResourcePreviewsEngine>(sharedPreset));
    add.resource(types.layersPreset, make(makers.layersPreset));
    add.resource(types.smartMask, make(makers.smartMask));
    // From here on only the adapters keep the shared engines alive.
    return add.count();
}

} // namespace Zdk::Previews
