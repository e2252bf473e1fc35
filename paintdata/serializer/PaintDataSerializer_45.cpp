// Version 45 to 46: no change to the stored layout.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_45 final : public PaintDataUpgradeStep<45>
{
public:
    void update(DynamicValue&, DataSerializerUserData*) override
    {
        // The version advances; the tree is already valid at version 46.
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(45)
