// Version 55 to 56: brushes and punctual decal hits get a paint-through mode.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_55 final : public PaintDataUpgradeStep<55>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on({"DataBrush", "DataDecalHitPunctual"}, setMember("paintThrough", enumValue(0))).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(55)
