// Version 25 to 26: no change to the stored layout.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_25 final : public PaintDataUpgradeStep<25>
{
public:
    void update(DynamicValue&, DataSerializerUserData*) override
    {
        // The version advances; the tree is already valid at version 26.
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(25)
