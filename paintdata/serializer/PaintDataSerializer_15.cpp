// Version 15 to 16: fills and filters get an empty label.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_15 final : public PaintDataUpgradeStep<15>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on({"DataActionFill", "DataActionFilterColorSelection", "DataActionFilterLevels", "DataActionFilterProcedural"},
                setMember("label", emptyString()))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(15)
