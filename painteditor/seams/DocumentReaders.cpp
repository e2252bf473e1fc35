#include "painteditor/seams/DocumentReaders.h"

#include "paintdata/DataChannelTypes.h"
#include "paintdata/DataException.h"
#include "paintdata/DataType.h"
#include "paintdata/DataValueTypes.h"
#include "paintdata/Primitive.h"
#include "paintdata/model/DataContext.h"
#include "paintdata/model/Struct.h"
#include "zdkqt/DebugStreams.h"

#include <array>
#include <utility>

namespace Zdk {

namespace {

const QString kChannel = QStringLiteral("Document readers");

bool isMaterial(const Object& object)
{
    return object.isValid() && object.type()->inherits("DataMaterial");
}

Object created(DataContext* context, std::string_view typeName)
{
    Object object = context->createObject(typeName);
    if (object.isNull())
        throw DataException("Cannot create a '%1%'", std::string(typeName));
    return object;
}

} // namespace

std::uint64_t materialSceneUid(const Object& material)
{
    return isMaterial(material) ? material.getPrimitive("sceneMaterialUID").asInteger64() : 0;
}

QString materialSceneName(const Object& material)
{
    if (!isMaterial(material))
        return {};
    const PaintData::ByteArray name = material.getPrimitive("sceneMaterialName").asString();
    return QString::fromUtf8(name.data(), int(name.size()));
}

Object materialFirstStack(const Object& material)
{
    if (!isMaterial(material) || material.arraySize("stacks") == 0)
        return {};
    return material.getObjectAt("stacks", 0);
}

std::string_view channelTypeName(std::uint64_t channel)
{
    static constexpr std::array<std::pair<std::uint64_t, std::string_view>, 7> names{{
        {PaintData::DataChannelType_BaseColor, "basecolor"},
        {PaintData::DataChannelType_Opacity, "opacity"},
        {PaintData::DataChannelType_Emissive, "emissive"},
        {PaintData::DataChannelType_Roughness, "roughness"},
        {PaintData::DataChannelType_Metallic, "metallic"},
        {PaintData::DataChannelType_Normal, "normal"},
        {PaintData::DataChannelType_AO, "ambientOcclusion"},
    }};
    for (const auto& [bit, name] : names) {
        if (bit == channel)
            return name;
    }
    return {};
}

Object newDataSourceBitmap(DataContext* context, const std::string& url)
{
    try {
        Object bitmap = created(context, "DataBitmap");
        bitmap.setPrimitive("urlToBitmapRes", Primitive(PaintData::ByteArray(url)));
        Object source = created(context, "DataSourceBitmap");
        source.setObject("bitmap", bitmap);
        return source;
    } catch (const DataException& error) {
        dbgError(kChannel) << "newDataSourceBitmap:" << error.what();
        return {};
    }
}

Object newFillLayer(DataContext* context, std::uint64_t mask, const FillContents& contents)
{
    Object layer;
    try {
        layer = created(context, "DataLayerColor");
        Object actions = created(context, "DataStackActions");
        layer.setObject("actions", actions);
        Object fill = created(context, "DataActionFill");
        fill.setPrimitive("enabled", Primitive(true));
        fill.setPrimitive("channelTypes", Primitive(std::uint64_t(mask != 0 ? PaintData::DataChannelMask_All : 0)));
        actions.appendObject("items", fill);
        layer.setPrimitive("enabled", Primitive(true));

        if (const auto* colors = std::get_if<std::map<std::uint64_t, Rgb>>(&contents)) {
            for (int bit = 0; bit < 64; ++bit) {
                const std::uint64_t channel = std::uint64_t(1) << bit;
                if ((mask & channel) == 0)
                    continue;
                Object uniform = created(context, "DataSourceUniform");
                uniform.setPrimitive("channelTypes", Primitive(channel));
                uniform.setPrimitive("opacity", Primitive(1.0f));
                if (const auto color = colors->find(channel); color != colors->end())
                    uniform.setPrimitive("color", Primitive(PaintData::Float3{color->second.r, color->second.g,
                                                                              color->second.b}));
                fill.appendObject("sources", uniform);
            }
        } else if (const auto* sources = std::get_if<std::vector<Object>>(&contents)) {
            for (const Object& source : *sources)
                fill.appendObject("sources", source);
        }
    } catch (const DataException& error) {
        dbgError(kChannel) << __FILE__ << __LINE__ << error.what();
    }
    return layer;
}

void setPerChannelBlending(const Object& layer, std::uint64_t mask, std::uint32_t mode)
{
    try {
        Struct blending = layer.context()->createStruct("DataBlending");
        blending.setPrimitive("channelTypes", Primitive(mask));
        blending.setPrimitive("blendingMode", Primitive(PaintData::EnumBase{mode}));
        blending.setPrimitive("opacity", Primitive(1.0f));
        layer.insertStruct("perChannelBlending", 0, blending);
    } catch (const DataException& error) {
        dbgError(kChannel) << "setPerChannelBlending:" << error.what();
    }
}

std::vector<Object> layerActions(const Object& layer)
{
    std::vector<Object> actions;
    try {
        const Object stack = layer.getObject("actions");
        if (stack.isNull())
            return actions;
        const auto [begin, end] = stack.objectArray("items");
        for (auto it = begin; it != end; ++it)
            actions.push_back(*it);
    } catch (const DataException& error) {
        dbgError(kChannel) << "layerActions:" << error.what();
    }
    return actions;
}

} // namespace Zdk
