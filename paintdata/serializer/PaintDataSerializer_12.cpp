// Version 12 to 13: layer groups start collapsed.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_12 final : public PaintDataUpgradeStep<12>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataLayerGroup", setMember("GUIcollapsedState", true)).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(12)
