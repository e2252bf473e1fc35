// Version 64 to 65: a fill whose 3D grid slot is empty gets the default 3 by 3 grid.
#include "paintdata/serializer/GridDeformation.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_64 final : public PaintDataUpgradeStep<64>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataActionFill",
                [](DynamicValue& fill) {
                    DynamicValue& grid = fill.member("dddGrid");
                    if (grid.isEmpty())
                        grid = makeDefaultGridDeformation();
                })
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(64)
