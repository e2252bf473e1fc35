// Version 10 to 11: fills get a normal blending entry for every channel up to Normal.
#include "paintdata/serializer/BlendingEntries.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_10 final : public PaintDataUpgradeStep<10>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataActionFill",
                [](DynamicValue& fill) {
                    for (std::uint32_t bit = 0x1; bit <= channelsUpToNormal; bit <<= 1)
                        appendBlending(fill, bit, blendingNormal);
                })
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(10)
