// Version 26 to 27: layers, fills and action groups get blending entries for
// the diffuse and specular-level channels.
#include "paintdata/serializer/BlendingEntries.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

constexpr std::uint32_t channelDiffuse = 0x1000000;
constexpr std::uint32_t channelSpecularLevel = 0x2000000;

} // namespace

class _PaintDataSerializer_26 final : public PaintDataUpgradeStep<26>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on({"DataActionGroup", "DataActionFill", "DataLayer.*"},
                [](DynamicValue& node) {
                    appendBlending(node, channelDiffuse, blendingNormal);
                    appendBlending(node, channelSpecularLevel, blendingNormal);
                })
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(26)
