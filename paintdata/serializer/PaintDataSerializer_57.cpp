// Version 57 to 58: the layers' UV-tile mask generalises into a geometry mask.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

void toGeometryMask(DynamicValue& layer)
{
    layer.member("geometryMaskType") = enumValue(0);
    layer.member("enabledGeometryMask") = readMember<bool>(layer, "enabledUVTileMask");
    layer.removeMember("enabledUVTileMask");
    layer.member("enabledMeshDefault") = true;
    layer.member("enabledMeshList") = emptyArray();
}

} // namespace

class _PaintDataSerializer_57 final : public PaintDataUpgradeStep<57>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataLayer.*", toGeometryMask).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(57)
