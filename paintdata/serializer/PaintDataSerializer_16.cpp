// Version 16 to 17: fills and layers get an ambient-occlusion blending entry; a
// material whose normal map was a bitmap setting gets it as a "Base Normal"
// layer in front of a group holding its former layers.
#include "paintdata/serializer/BlendingEntries.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

#include <algorithm>

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

std::string normalMapUrl(DynamicValue& material)
{
    if (!material.hasMember("normalMapBitmap") || !material.at("normalMapBitmap").isNode())
        return {};
    return readMember<PaintData::ByteArray>(material.member("normalMapBitmap"), "urlToBitmapRes");
}

bool hasNormalChannel(DynamicValue& material)
{
    const DynamicArray* channels = material.member("channels").elements();
    if (!channels)
        return false;
    // A channel without "type" is refused ("map::at key not found").
    return std::any_of(channels->begin(), channels->end(), [](const DynamicValue& channel) {
        return valueOr<EnumBase>(channel.at("type")).value == channelNormal;
    });
}

DynamicValue blendedNode(std::string_view typeName, const Members& members)
{
    DynamicValue node = makeNode(typeName, members);
    node.member("perChannelBlending") = emptyArray();
    appendDefaultBlendings(node);
    return node;
}

void addBaseNormalLayer(DynamicValue& material, std::uint32_t syscoord)
{
    const std::string url = normalMapUrl(material);
    if (url.empty() || !hasNormalChannel(material))
        return;
    DynamicValue* stack = nodeMember(material, "stack");
    if (!stack || !arrayMember(*stack, "items"))
        return;
    DynamicValue& items = stack->member("items");

    const Members layerHead = {{"enabled", true}, {"label", emptyString()}, {"maskInitial", enumValue(1)},
                               {"maskEnabled", true}, {"maskActions", emptyValue()}};
    DynamicValue group = blendedNode("DataLayerGroup", layerHead);
    group.member("label") = DynamicValue("Group");
    group.member("GUIcollapsedState") = true;
    group.member("subStack") = makeNode("DataStackLayers", {{"items", items}});
    items.clearContents();

    DynamicValue fill = blendedNode("DataActionFill", {{"enabled", true},
                                                       {"label", emptyString()},
                                                       {"projection", enumValue(0)},
                                                       {"uvPosition", Float2{0, 0}},
                                                       {"uvRotation", 0.0f},
                                                       {"uvScale", Float2{1, 1}},
                                                       {"dddPosition", Float3{0, 0, 0}},
                                                       {"dddEulerAngles", Float3{0, 0, 0}},
                                                       {"dddSize", Float3{1, 1, 1}},
                                                       {"filtering", enumValue(0)},
                                                       {"addressing", enumValue(1)},
                                                       {"channelTypes", bits32(0xFFFFFFFF)},
                                                       {"sideHardness", 0.5f},
                                                       {"GUIUvScaleRatioLocked", true}});
    fill.member("selection") = PaintData::DataWeakRefBase{};
    const DynamicValue bitmap = makeNode("DataBitmap", {{"urlToBitmapRes", DynamicValue(url)},
                                                        {"colorSpace", enumValue(syscoord == 0 ? 5 : 6)},
                                                        {"alphaType", enumValue(0)}});
    fill.member("sources").append(makeNode("DataSourceBitmap", {{"opacity", 1.0f},
                                                                {"channelTypes", bits32(channelNormal)},
                                                                {"bitmap", bitmap}}));
    fill.member("tags") = bits32(0);

    DynamicValue layer = blendedNode("DataLayerColor", layerHead);
    layer.member("label") = DynamicValue("Base Normal");
    layer.member("actions") = makeNode("DataStackActions", {{"items", emptyArray()}});
    layer.member("actions").member("items").append(fill);

    items.prepend(group);
    items.prepend(layer);
}

} // namespace

class _PaintDataSerializer_16 final : public PaintDataUpgradeStep<16>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on({"DataActionFill", "DataLayer.*"}, [](DynamicValue& node) { appendBlending(node, channelAO, blendingMultiply); })
            .apply(root);
        if (!root.isNode() || !root.hasMember("materials"))
            return;
        const std::uint32_t syscoord = readMember<EnumBase>(root, "normalMapSyscoord").value;
        if (DynamicArray* materials = root.member("materials").elements())
            for (DynamicValue& material : *materials)
                if (material.isNode())
                    addBaseNormalLayer(material, syscoord);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(16)
