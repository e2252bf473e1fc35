// Version 66 to 67: colour-management settings export in the colour spaces they read bitmaps in.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_66 final : public PaintDataUpgradeStep<66>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on({"DataColorManagementOCIO", "DataColorManagementZub"},
                sequence({copyMember("colorSpaceBitmapInt8", "colorSpaceExportInt8"),
                          copyMember("colorSpaceBitmapInt16", "colorSpaceExportInt16"),
                          copyMember("colorSpaceBitmapFloat", "colorSpaceExportFloat")}))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(66)
