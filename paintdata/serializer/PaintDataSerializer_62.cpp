// Version 62 to 63: fills get two empty grid-deformation slots.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_62 final : public PaintDataUpgradeStep<62>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataActionFill", setMembers({{"dddGrid", emptyValue()}, {"uvGrid", emptyValue()}})).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(62)
