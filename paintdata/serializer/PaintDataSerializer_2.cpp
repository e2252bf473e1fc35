// Version 2 to 3: materials get an empty list of additional maps.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_2 final : public PaintDataUpgradeStep<2>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataMaterial", setMember("additionalMaps", emptyArray())).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(2)
