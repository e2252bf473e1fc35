// Version 70 to 71: every layer group gets an empty action stack.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_70 final : public PaintDataUpgradeStep<70>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataLayerGroup", setMember("actions", makeNode("DataStackActions", {{"items", emptyArray()}})))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(70)
