// Version 28 to 29: each material stack gets its own copies of the selections
// it shared with other stacks.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/SharedNodeSelectionUpdater.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_28 final : public PaintDataUpgradeStep<28>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        SharedNodeSelectionUpdater().run(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(28)
