// Version 35 to 36: no change to the stored layout.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_35 final : public PaintDataUpgradeStep<35>
{
public:
    void update(DynamicValue&, DataSerializerUserData*) override
    {
        // The version advances; the tree is already valid at version 36.
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(35)
