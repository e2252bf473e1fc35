// Version 67 to 68: the OCIO settings get a standard-sRGB colour-space name.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_67 final : public PaintDataUpgradeStep<67>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataColorManagementOCIO", setMember("colorSpaceStandardSRGB", emptyString())).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(67)
