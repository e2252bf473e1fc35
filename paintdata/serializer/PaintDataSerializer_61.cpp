// Version 61 to 62: the document gets its colour-management workflow and engine
// settings, bitmaps and procedural inputs and outputs their OCIO and Zub colour
// spaces, channels their colour-managed switch.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_61 final : public PaintDataUpgradeStep<61>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        if (hasTypeName(root, "DataDocument")) {
            root.member("colorManagementWorkflow") = enumValue(0);
            root.member("colorManagementOCIO") = emptyValue();
            root.member("colorManagementZub") = emptyValue();
        }
        UpgradeRules()
            .on({"DataBitmap", "DataProceduralInput", "DataProceduralOutput"},
                setMembers({{"colorSpaceOCIO", emptyString()}, {"colorSpaceZub", emptyString()}}))
            .on("DataChannel", setMember("userIsColorManaged", false))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(61)
