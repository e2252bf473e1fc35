// Version 11 to 12: colour-selection filters without a bitmap point at the ID map alias.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

void pointAtIdMap(DynamicValue& filter)
{
    DynamicValue* bitmap = nodeMember(filter, "sourceBitmap");
    if (!bitmap)
        return;
    DynamicValue& url = bitmap->member("urlToBitmapRes");
    if (url.equals(emptyString()))
        url = DynamicValue("resourcealias:ID");
}

} // namespace

class _PaintDataSerializer_11 final : public PaintDataUpgradeStep<11>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataActionFilterColorSelection", pointAtIdMap).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(11)
