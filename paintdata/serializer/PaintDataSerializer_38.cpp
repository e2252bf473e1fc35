// Version 38 to 39: materials pad their textures by 3D dilation.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_38 final : public PaintDataUpgradeStep<38>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataMaterial", setMember("paddingMode", enumValue(1))).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(38)
