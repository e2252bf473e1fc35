#include "paintdata/serializer/BlendingEntries.h"

#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk::PaintDataUpgrade {

void appendBlending(DynamicValue& node, std::uint32_t channelBit, std::uint32_t blendingMode)
{
    DynamicValue* entries = arrayMember(node, "perChannelBlending");
    if (!entries)
        return;
    entries->append(makeNode("DataBlending", {{"blendingMode", enumValue(blendingMode)},
                                              {"channelTypes", bits32(channelBit)},
                                              {"opacity", 1.0f}}));
}

std::uint32_t defaultBlendingMode(std::uint32_t channelBit)
{
    switch (channelBit) {
    case channelHeight: return blendingLinearDodge;
    case channelNormal: return blendingNormalMapOriented;
    case channelAO: return blendingMultiply;
    default: return blendingNormal;
    }
}

void appendDefaultBlendings(DynamicValue& node)
{
    for (const std::uint32_t bit : {channelHeight, channelNormal, channelAO})
        appendBlending(node, bit, defaultBlendingMode(bit));
    for (std::uint32_t bit = 0x1; bit <= channelsUpToNormal; bit <<= 1) {
        if (bit != channelHeight && bit != channelNormal)
            appendBlending(node, bit, blendingNormal);
    }
}

} // namespace Zdk::PaintDataUpgrade
