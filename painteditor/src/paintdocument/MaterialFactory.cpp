#include "painteditor/src/paintdocument/MaterialFactory.h"

#include "paintdata/DataChannelTypes.h"
#include "paintdata/DataException.h"
#include "paintdata/DataValueTypes.h"
#include "paintdata/model/DataContext.h"

namespace Zdk {

namespace {

// Base colour, roughness, metallic, normal and height: the channels of a new texture set.
constexpr std::uint64_t defaultChannels[] = {0x1, 0x80, 0x2000, 0x400000, 0x4000};

Object created(DataContext* context, std::string_view typeName)
{
    Object object = context->createObject(typeName);
    if (object.isNull())
        throw DataException("Cannot create a '%1%'", std::string(typeName));
    return object;
}

} // namespace

Object createMaterial(DataContext* context, std::uint64_t sceneMaterialUid, const QString& sceneMaterialName,
                      int widthLog2, int heightLog2, bool useUVTiles)
{
    Object material = created(context, "DataMaterial");
    material.setPrimitive("sceneMaterialUID", Primitive(sceneMaterialUid));
    material.setPrimitive("sceneMaterialName", Primitive(PaintData::ByteArray(sceneMaterialName.toStdString())));
    material.setPrimitive("resolutionLog2", Primitive(PaintData::Int2{widthLog2, heightLog2}));
    material.setPrimitive("useUVTiles", Primitive(useUVTiles));
    material.setObject("normalMapBitmap", created(context, "DataBitmap"));

    Object stack = created(context, "DataMaterialStack");
    stack.setObject("stack", created(context, "DataStackLayers"));
    for (const std::uint64_t type : defaultChannels) {
        Object channel = created(context, "DataChannel");
        channel.setPrimitive("type", Primitive(PaintData::EnumBase64{type}));
        stack.appendObject("channels", channel);
    }
    material.appendObject("stacks", stack);
    return material;
}

} // namespace Zdk
