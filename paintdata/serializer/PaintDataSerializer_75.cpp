// Version 75 to 76: a fill's UV transformation records whether its physical size
// is bounded by its scale factors.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_75 final : public PaintDataUpgradeStep<75>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataActionFill",
                [](DynamicValue& fill) {
                    DynamicValue* transformation = nodeMember(fill, "uvTransformation");
                    const std::uint32_t projection = readMember<EnumBase>(fill, "projection").value;
                    if (!transformation)
                        return;
                    const bool bounded = projection == 0 && differs(transformation->member("scaleMode"), enumValue(0));
                    transformation->member("physicalSizeBoundedByScaleFactors") = bounded;
                })
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(75)
