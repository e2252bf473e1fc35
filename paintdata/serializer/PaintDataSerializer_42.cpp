// Version 42 to 43: per-channel blending lists of groups, fills and layers get a
// normal entry for every channel bit they did not cover.
#include "paintdata/serializer/BlendingEntries.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

void completeBlendings(DynamicValue& node)
{
    DynamicValue* entries = arrayMember(node, "perChannelBlending");
    if (!entries)
        return;
    std::uint32_t covered = 0;
    for (DynamicValue& entry : *entries->elements())
        if (entry.isNode())
            covered |= readMember<std::uint32_t>(entry, "channelTypes");
    for (std::uint64_t bit = 0x1; bit <= 0x80000000u; bit <<= 1)
        if (!(covered & bit))
            appendBlending(node, static_cast<std::uint32_t>(bit), blendingNormal);
}

} // namespace

class _PaintDataSerializer_42 final : public PaintDataUpgradeStep<42>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on({"DataActionGroup", "DataActionFill", "DataLayer.*"}, completeBlendings).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(42)
