// Version 0 to 1: every node takes its version-0 layout; the document becomes
// the first material of a new document, with the project's linked normal map;
// a stack of bitmap fills becomes one fill with a source per former item;
// effect layers go away.
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/serializer/PaintDataSchemaV0.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

// The image resource of the normal map an old project linked to, registered
// in the context's created resources; null without project, link or resource.
UpgradeResourceHandle createNormalMapResource(PaintDataSerializerContext* context)
{
    const QUrl linkEntry(QStringLiteral("paint/normal.link"));
    if (!context || !context->archive || !context->archive->containsPath(linkEntry))
        return nullptr;
    const std::optional<SharedAlignedBuffer> bytes = context->archive->readAll(linkEntry);
    const QUrl url(bytes ? QString::fromUtf8(reinterpret_cast<const char*>(bytes->bytes().data()),
                                             static_cast<qsizetype>(bytes->bytes().size()))
                         : QString(),
                   QUrl::TolerantMode);
    IUpgradeResourceServices* services = upgradeResourceServices();
    if (!context->resourceContext || !services)
        return nullptr;
    UpgradeResourceHandle resource = services->createImageResource(url, context->resourceContext);
    if (resource)
        context->createdResources.push_back(resource);
    return resource;
}

namespace {

void moveDocumentIntoMaterial(DynamicValue& document, PaintDataSerializerContext* context)
{
    DynamicValue material;
    material.swap(document);
    material.setTypeName("DataMaterial");
    material.member("normalMapBitmap") = emptyValue();
    material.member("normalMapSyscoord") = enumValue(0);
    if (const UpgradeResourceHandle normalMap = createNormalMapResource(context)) {
        DynamicValue& bitmap = material.member("normalMapBitmap");
        bitmap.setTypeName("DataBitmap");
        bitmap.member("urlToBitmapRes") = DynamicValue(normalMap->fileUrl());
        bitmap.member("colorSpace") = enumValue(3);
        bitmap.member("alphaType") = enumValue(3);
        const QVariant format = normalMap->metaData(QStringLiteral("NormalMapFormat"), 1);
        material.member("normalMapSyscoord") = enumValue(format.toInt() != 0 ? 1 : 0);
    }
    material.member("sceneMaterialName") = DynamicValue(".*");
    document.setTypeName("DataDocument");
    document.member("materials").append(DynamicValue());
    document.member("materials").element(0).swap(material);
}

// A stack that starts with a bitmap fill becomes one fill whose sources stand
// for the former items, in order.
void convertBitmapFills(DynamicValue& stack)
{
    DynamicValue& items = stack.member("items");
    if (!items.isArray() || items.size() == 0 || !hasTypeName(items.element(0), "DataActionFillBitmap"))
        return;
    DynamicValue fill = makeNode("DataActionFill", {{"matrix", identity3()},
                                                    {"filtering", enumValue(0)},
                                                    {"addressing", enumValue(0)},
                                                    {"sources", emptyArray()},
                                                    {"enabled", true},
                                                    {"channelTypes", bits32(0xFFFFFFFF)},
                                                    {"tags", bits32(0)},
                                                    {"selection", PaintData::DataWeakRefBase{}}});
    for (std::size_t i = 0; i < items.size(); ++i) {
        DynamicValue& item = items.element(i);
        if (!item.isEmpty() && !item.isNode())
            continue;
        DynamicValue* bitmap = nodeMember(item, "bitmap");
        const bool uniform = bitmap && bitmap->member("urlToBitmapRes").equals(emptyString());
        DynamicValue source;
        source.member("channelTypes") = item.member("channelTypes");
        if (uniform) {
            source.setTypeName("DataSourceUniform");
            const Float4 c = readMember<Float4>(item, "backgroundColor");
            source.member("color") = Float3{c.x * c.w, c.y * c.w, c.z * c.w};
            source.member("opacity") = 1.0f;
        } else {
            source.setTypeName("DataSourceBitmap");
            source.member("bitmap") = item.member("bitmap");
            source.member("channelTypes") = item.member("channelTypes");
            source.member("opacity") = 1.0f;
        }
        fill.member("sources").append(source);
    }
    items.clearContents();
    items.append(fill);
}

void markProceduralStrokeWires(DynamicValue& fill)
{
    DynamicValue& sources = fill.member("sources");
    if (!sources.isArray())
        return;
    for (DynamicValue& source : *sources.elements()) {
        if (hasTypeName(source, "DataSourceProcedural"))
            source.member("strokeWires") = bits32(16);
    }
}

// Every action ends with a channel mask: a missing one, or the old "all but
// AO" mask, means every channel.
void widenActionChannels(DynamicValue& action)
{
    if (action.hasMember("channelTypes")) {
        const Primitive* mask = action.at("channelTypes").primitive();
        if (!mask || mask->type() != DataType_UInt || mask->asUInt() != 0x7FFFFF)
            return;
    }
    action.member("channelTypes") = bits32(0xFFFFFFFF);
}

} // namespace

class _PaintDataSerializer_0 final : public PaintDataUpgradeStep<0>
{
public:
    void update(DynamicValue& root, DataSerializerUserData* userData) override
    {
        PaintDataSerializerContext* context = paintDataContext(userData);
        UpgradeRules()
            .when(triggerIsDict, ActionConformToSchema(&paintDataSchemaV0()))
            .on("DataDocument", [context](DynamicValue& document) { moveDocumentIntoMaterial(document, context); })
            .on("DataStackActions", convertBitmapFills)
            .on("DataActionFill", markProceduralStrokeWires)
            .on("DataAction.*", setMember("enabled", true))
            .on("DataAction.*", widenActionChannels)
            .on("DataLayerEffect", [](DynamicValue& layer) { layer.assign(emptyValue()); })
            .on("DataLayer.*", setMember("maskEnabled", true))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(0)
