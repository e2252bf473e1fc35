// Version 73 to 74: the physical-size switch of a fill's UV transformation folds
// into its scale mode.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_73 final : public PaintDataUpgradeStep<73>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataActionFill",
                [](DynamicValue& fill) {
                    const std::uint32_t projection = readMember<EnumBase>(fill, "projection").value;
                    DynamicValue* transformation = nodeMember(fill, "uvTransformation");
                    if (!transformation)
                        return;
                    if (!readMember<bool>(*transformation, "usePhysicalSizeUV") && projection == 0)
                        transformation->member("scaleMode") = enumValue(0);
                    transformation->removeMember("usePhysicalSizeUV");
                })
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(73)
