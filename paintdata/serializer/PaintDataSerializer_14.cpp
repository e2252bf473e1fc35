// Version 14 to 15: fills record whether their UV scale is uniform.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_14 final : public PaintDataUpgradeStep<14>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataActionFill",
                [](DynamicValue& fill) {
                    const Float2 scale = readMember<Float2>(fill, "uvScale");
                    fill.member("GUIUvScaleRatioLocked") = scale.x == scale.y;
                })
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(14)
