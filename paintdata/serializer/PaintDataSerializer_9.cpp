// Version 9 to 10: layers get a blending entry for the normal channel.
#include "paintdata/serializer/BlendingEntries.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_9 final : public PaintDataUpgradeStep<9>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataLayer.*", [](DynamicValue& layer) { appendBlending(layer, channelNormal, blendingNormalMapOriented); })
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(9)
