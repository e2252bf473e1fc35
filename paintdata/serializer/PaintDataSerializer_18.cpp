// Version 18 to 19: painting actions get the projection-duplicates switch.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_18 final : public PaintDataUpgradeStep<18>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on({"DataActionEraser", "DataActionSmudge", "DataActionPaint", "DataActionPaintProj"},
                setMember("projDuplicates", false))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(18)
