// Version 44 to 45: layers, materials and the document get their UV-tile settings.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_44 final : public PaintDataUpgradeStep<44>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataLayer.*", setMembers({{"enabledUVTileDefault", true}, {"enabledUVTileList", emptyArray()}}))
            .on("DataMaterial", setMembers({{"useUVTiles", false}, {"uvTiles", emptyArray()}}))
            .apply(root);
        if (hasTypeName(root, "DataDocument"))
            root.member("useUVTilesDefault") = false;
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(44)
