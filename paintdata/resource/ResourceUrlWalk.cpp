#include "paintdata/resource/ResourceUrlWalk.h"

#include "paintdata/PaintDataClasses.h"
#include "paintdata/resource/ResourceUrlConverter.h"

#include <QUrl>

#include <set>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace Zdk {

using namespace PaintData;

namespace {

class Walk
{
public:
    explicit Walk(const std::function<void(std::string&)>& visit) : m_visit(visit) {}

    // Walks an owned object as its exact class when that class is one the
    // walk knows, else as the class the member declares.
    template<class Declared>
    void owned(Declared* object)
    {
        if (!object)
            return;
        walkExact(object, [this](DataObjectBase* o) { as(static_cast<Declared*>(o)); });
    }

    template<class Declared>
    void list(DataPointerArray<Declared>& items)
    {
        const std::size_t count = items.size();
        for (std::size_t i = 0; i < count; ++i)
            owned(&items[i]);
    }

    void root(DataObjectBase* object)
    {
        if (!object)
            throw std::bad_typeid();
        walkExact(object, [](DataObjectBase*) {});
    }

    void url(ByteArray& text) { m_visit(text); }

    // One overload per class with something to visit, bases first.
    void as(DataObjectBase*) {}
    void as(DataDocument* o) { list(o->materials); }
    void as(DataMaterial* o)
    {
        owned(o->normalMapBitmap.get());
        list(o->stacks);
        const std::size_t count = o->additionalMaps.size();
        for (std::size_t i = 0; i < count; ++i)
            url(o->additionalMaps[i].urlToBitmapRes);
    }
    void as(DataMaterialStack* o)
    {
        owned(o->stack.get());
        list(o->selections);
    }
    void as(DataSelectionNode* o)
    {
        owned(o->actions.get());
        list(o->children);
    }
    void as(DataStackLayers* o) { list(o->items); }
    void as(DataLayerBase* o) { owned(o->maskActions.get()); }
    void as(DataLayerPaintBase* o)
    {
        as(static_cast<DataLayerBase*>(o));
        owned(o->actions.get());
    }
    void as(DataLayerGroup* o)
    {
        as(static_cast<DataLayerPaintBase*>(o));
        owned(o->subStack.get());
    }
    void as(DataStackActions* o) { list(o->items); }
    void as(DataActionBase*) {}
    void as(DataActionBrushBase* o)
    {
        list(o->sourceTransparent);
        owned(o->sourceStencil.get());
        owned(o->brush.get());
    }
    void as(DataActionPaintBase* o)
    {
        as(static_cast<DataActionBrushBase*>(o));
        list(o->sourceColor);
    }
    void as(DataActionFill* o) { list(o->sources); }
    void as(DataActionGroup* o) { owned(o->subStack.get()); }
    void as(DataActionFilterColorSelection* o) { owned(o->sourceBitmap.get()); }
    void as(DataActionFilterProcedural* o) { owned(o->procedural.get()); }
    void as(DataBrush* o) { owned(o->stampsEmitter.get()); }
    void as(DataEmitterBase*) {}
    void as(DataEmitterPhysics* o)
    {
        url(o->urlEmitter);
        url(o->urlReceiver);
        list(o->tweaksEmitter);
        list(o->tweaksReceiver);
    }
    void as(DataSourceBase*) {}
    void as(DataSourceBitmap* o) { owned(o->bitmap.get()); }
    void as(DataSourceProcedural* o) { owned(o->procedural.get()); }
    void as(DataProceduralInputsSource* o) { owned(o->source.get()); }
    void as(DataProcedural* o)
    {
        url(o->urlToVrlRes);
        list(o->tweaks);
        list(o->sourcesInputs);
    }
    void as(DataBitmap* o) { url(o->urlToBitmapRes); }
    void as(DataTweakBase*) {}
    void as(DataTweakResourceUrl* o) { url(o->value); }

private:
    using Visit = void (*)(Walk&, DataObjectBase*);

    template<class C>
    static void visitAs(Walk& walk, DataObjectBase* object)
    {
        walk.as(static_cast<C*>(object));
    }

    // The classes of the paint document the walk knows, by exact type.
    static const std::unordered_map<std::type_index, Visit>& classes()
    {
        static const std::unordered_map<std::type_index, Visit> table = {
#define ZDK_WALK_CLASS(C) {std::type_index(typeid(C)), &visitAs<C>},
            ZDK_WALK_CLASS(DataTweakBase) ZDK_WALK_CLASS(DataTweakBool) ZDK_WALK_CLASS(DataTweakInt)
            ZDK_WALK_CLASS(DataTweakInt2) ZDK_WALK_CLASS(DataTweakInt3) ZDK_WALK_CLASS(DataTweakInt4)
            ZDK_WALK_CLASS(DataTweakFloat) ZDK_WALK_CLASS(DataTweakFloat2) ZDK_WALK_CLASS(DataTweakFloat3)
            ZDK_WALK_CLASS(DataTweakFloat4) ZDK_WALK_CLASS(DataTweakByteArray) ZDK_WALK_CLASS(DataTweakResourceUrl)
            ZDK_WALK_CLASS(DataActionBase) ZDK_WALK_CLASS(DataActionSeparator) ZDK_WALK_CLASS(DataActionAnchor)
            ZDK_WALK_CLASS(DataActionBrushBase) ZDK_WALK_CLASS(DataActionClone) ZDK_WALK_CLASS(DataActionDecal)
            ZDK_WALK_CLASS(DataActionEraser) ZDK_WALK_CLASS(DataActionFill) ZDK_WALK_CLASS(DataActionFilterBase)
            ZDK_WALK_CLASS(DataActionFilterCompareOp) ZDK_WALK_CLASS(DataActionFilterLevels)
            ZDK_WALK_CLASS(DataActionFilterProcedural) ZDK_WALK_CLASS(DataActionFilterColorSelection)
            ZDK_WALK_CLASS(DataActionGroup) ZDK_WALK_CLASS(DataActionPaintBase) ZDK_WALK_CLASS(DataActionPaint)
            ZDK_WALK_CLASS(DataActionPaintProj) ZDK_WALK_CLASS(DataActionSmudge)
            ZDK_WALK_CLASS(DataLayerBase) ZDK_WALK_CLASS(DataLayerPaintBase) ZDK_WALK_CLASS(DataLayerColor)
            ZDK_WALK_CLASS(DataLayerGroup) ZDK_WALK_CLASS(DataLayerInstance)
            ZDK_WALK_CLASS(DataSourceBase) ZDK_WALK_CLASS(DataSourceBitmap) ZDK_WALK_CLASS(DataSourceProcedural)
            ZDK_WALK_CLASS(DataSourceReference) ZDK_WALK_CLASS(DataSourceUniform)
            ZDK_WALK_CLASS(DataSourceUniformJitter)
            ZDK_WALK_CLASS(DataEmitterBase) ZDK_WALK_CLASS(DataEmitterPhysics) ZDK_WALK_CLASS(DataEmitterStroke)
            ZDK_WALK_CLASS(DataEmitterStroke3D)
            ZDK_WALK_CLASS(DataDecalHitBase) ZDK_WALK_CLASS(DataDecalHitPunctual) ZDK_WALK_CLASS(DataDecalHitRect)
            ZDK_WALK_CLASS(DataColorManagementBase) ZDK_WALK_CLASS(DataColorManagementOCIO)
            ZDK_WALK_CLASS(DataColorManagementZub)
            ZDK_WALK_CLASS(DataBitmap) ZDK_WALK_CLASS(DataBrush) ZDK_WALK_CLASS(DataChannel)
            ZDK_WALK_CLASS(DataDocument) ZDK_WALK_CLASS(DataGridDeformation) ZDK_WALK_CLASS(DataLevels)
            ZDK_WALK_CLASS(DataMaterial) ZDK_WALK_CLASS(DataMaterialStack) ZDK_WALK_CLASS(DataProcedural)
            ZDK_WALK_CLASS(DataProceduralInputsSource) ZDK_WALK_CLASS(DataReference)
            ZDK_WALK_CLASS(DataSelectionNode) ZDK_WALK_CLASS(DataStackActions) ZDK_WALK_CLASS(DataStackLayers)
            ZDK_WALK_CLASS(DataStroke) ZDK_WALK_CLASS(DataStroke3D)
#undef ZDK_WALK_CLASS
        };
        return table;
    }

    template<class Fallback>
    void walkExact(DataObjectBase* object, Fallback fallback)
    {
        const auto& table = classes();
        const auto found = table.find(std::type_index(typeid(*object)));
        if (found != table.end())
            found->second(*this, object);
        else
            fallback(object);
    }

    const std::function<void(std::string&)>& m_visit;
};

} // namespace

void rewriteResourceUrl(std::string& url, ResourceUrlConverter& converter)
{
    url = converter.convert(url);
}

void rewriteResourceUrls(PaintData::DataObjectBase* root, ResourceUrlConverter& converter)
{
    visitResourceUrls(root, [&converter](std::string& url) { rewriteResourceUrl(url, converter); });
}

void visitResourceUrls(PaintData::DataObjectBase* root, const std::function<void(std::string&)>& visit)
{
    Walk(visit).root(root);
}

bool isOutsideFileUrl(const std::string& url)
{
    return QUrl(QString::fromStdString(url), QUrl::TolerantMode).scheme() == QLatin1String("file");
}

std::vector<std::string> outsideFileUrls(PaintData::DataObjectBase* root)
{
    std::set<std::string> found;
    visitResourceUrls(root, [&found](std::string& url) {
        if (isOutsideFileUrl(url))
            found.insert(url);
    });
    return {found.begin(), found.end()};
}

} // namespace Zdk
