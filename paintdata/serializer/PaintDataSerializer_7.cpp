// Version 7 to 8: no change to the stored layout.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_7 final : public PaintDataUpgradeStep<7>
{
public:
    void update(DynamicValue&, DataSerializerUserData*) override
    {
        // The version advances; the tree is already valid at version 8.
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(7)
