// Version 37 to 38: reference and procedural sources get a mode.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_37 final : public PaintDataUpgradeStep<37>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on({"DataSourceReference", "DataSourceProcedural"}, setMember("mode", enumValue(0))).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(37)
