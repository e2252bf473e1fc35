// Version 27 to 28: materials blend their additional normal and ambient-occlusion maps.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_27 final : public PaintDataUpgradeStep<27>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataMaterial", setMembers({{"additionalNormalMapBlending", enumValue(1)},
                                            {"additionalAmbientOcclusionMapBlending", enumValue(1)}}))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(27)
