// Version 48 to 49: fills get culling hardness and backface culling.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_48 final : public PaintDataUpgradeStep<48>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataActionFill", sequence({copyMember("sideHardness", "depthCullingHardness"),
                                            setMembers({{"backfaceCulling", false},
                                                        {"backfaceCullingAngle", 0.5f},
                                                        {"backfaceCullingHardness", 0.5f}})}))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(48)
