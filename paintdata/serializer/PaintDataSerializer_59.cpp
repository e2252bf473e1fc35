// Version 59 to 60: channel types widen to 64 bits, and per-channel blending
// lists drop default entries and merge entries of equal mode and opacity.
#include "paintdata/serializer/BlendingEntries.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

#include <bit>
#include <map>
#include <string>

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

// A member holding one channel type becomes a 64-bit enumeration value.
class ChannelTypeEnumTo64b
{
public:
    explicit ChannelTypeEnumTo64b(std::string member) : m_member(std::move(member)) {}

    void operator()(DynamicValue& node) const
    {
        const std::uint32_t type = readMember<EnumBase>(node, m_member).value;
        node.member(m_member) = EnumBase64{type};
    }

private:
    std::string m_member;
};

// "All channels" keeps meaning all channels once masks are 64 bits wide.
void widenChannelTypes(DynamicValue& node)
{
    const std::uint32_t mask = readMember<std::uint32_t>(node, "channelTypes");
    node.member("channelTypes") = mask == 0xFFFFFFFF ? ~std::uint64_t(0) : std::uint64_t(mask);
}

bool isDefaultEntry(std::uint32_t mode, float opacity, std::uint32_t mask)
{
    if (opacity != 1.0f)
        return false;
    if (mask == 0)
        return mode == blendingNormal;
    return std::has_single_bit(mask) && mode == defaultBlendingMode(mask);
}

// Orders by mode, then opacity; NaN opacities compare equal to every opacity
// of their mode and so join whichever group they meet first.
struct BlendingKeyLess
{
    bool operator()(const std::pair<std::uint32_t, float>& a, const std::pair<std::uint32_t, float>& b) const
    {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    }
};

void mergePerChannelBlending(DynamicValue& node)
{
    const bool ownMaskZero = node.hasMember("channelTypes") && readMember<std::uint32_t>(node, "channelTypes") == 0;
    DynamicValue* entries = arrayMember(node, "perChannelBlending");
    if (!entries)
        return;
    std::map<std::pair<std::uint32_t, float>, std::uint32_t, BlendingKeyLess> merged;
    std::uint32_t claimed = 0;
    DynamicArray& list = *entries->elements();
    for (std::size_t i = 0; i < list.size(); ++i) {
        DynamicValue& entry = list[i];
        if (!entry.isNode())
            continue;
        const std::uint32_t mode = readMember<EnumBase>(entry, "blendingMode").value;
        const float opacity = readMember<float>(entry, "opacity");
        const std::uint32_t mask = readMember<std::uint32_t>(entry, "channelTypes");
        const bool isDefault = isDefaultEntry(mode, opacity, mask);
        if (i == 0 && ownMaskZero) {
            // A node that names no channel of its own keeps its first entry alone.
            if (isDefault && mode == blendingNormal)
                continue;
            merged[{mode, opacity}] = mask;
            claimed = 0xFFFFFFFF;
            continue;
        }
        const std::uint32_t newBits = mask & ~claimed;
        if (isDefault || newBits == 0)
            continue;
        merged[{mode, opacity}] |= newBits;
        claimed |= mask;
    }
    list.clear();
    for (const auto& [key, mask] : merged)
        list.push_back(makeNode("DataBlending", {{"blendingMode", enumValue(key.first)},
                                                 {"opacity", key.second},
                                                 {"channelTypes", std::uint64_t(mask)}}));
}

} // namespace

class _PaintDataSerializer_59 final : public PaintDataUpgradeStep<59>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on({"DataActionGroup", "DataActionFill", "DataLayer.*"}, mergePerChannelBlending)
            .on("DataActionFilterCompareOp",
                sequence({ChannelTypeEnumTo64b("layerChannel"), mergePerChannelBlending, widenChannelTypes}))
            .on("DataChannel", ChannelTypeEnumTo64b("type"))
            .on("DataProceduralInput", ChannelTypeEnumTo64b("channelType"))
            .on("DataReferenceBinding", sequence({ChannelTypeEnumTo64b("source"), ChannelTypeEnumTo64b("output")}))
            .on({"DataAction.*", "DataSource.*", "DataProceduralOutput"}, widenChannelTypes)
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(59)
