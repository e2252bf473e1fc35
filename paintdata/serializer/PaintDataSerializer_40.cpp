// Version 40 to 41: painting actions repeat their projection in both directions.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_40 final : public PaintDataUpgradeStep<40>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on({"DataActionEraser", "DataActionSmudge", "DataActionClone", "DataActionPaint", "DataActionPaintProj"}, setMember("projSamplingWrap", enumValue(3))).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(40)
