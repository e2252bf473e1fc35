// Version 41 to 42: every 2D transformation gets a centred pivot.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_41 final : public PaintDataUpgradeStep<41>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("Data2DTransformation", setMember("GUIPivot", Float2{0.5f, 0.5f})).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(41)
