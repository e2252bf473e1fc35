// Version 71 to 72: 2D transformations get the physical-size switch of UV projection.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_71 final : public PaintDataUpgradeStep<71>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("Data2DTransformation", setMember("usePhysicalSizeUV", false)).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(71)
