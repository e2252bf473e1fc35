// Version 74 to 75: the document gets the switch that makes physical size the default.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_74 final : public PaintDataUpgradeStep<74>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        if (hasTypeName(root, "DataDocument"))
            root.member("usePhysicalSizeAsDefault") = false;
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(74)
