// Version 30 to 31: painting actions paint at full opacity; brushes and stroke
// emitters call their opacity settings flow.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_30 final : public PaintDataUpgradeStep<30>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on({"DataActionClone", "DataActionEraser", "DataActionSmudge", "DataActionPaint", "DataActionPaintProj"}, setMember("opacity", 1.0f))
            .on("DataBrush", sequence({copyMember("opacity", "flow"), copyMember("opacityJitter", "flowJitter"),
                                       removeMembers({"opacity", "opacityJitter"})}))
            .on("DataEmitterStroke", sequence({copyMember("pressure2Opacity", "pressure2Flow"), removeMembers({"pressure2Opacity"})}))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(30)
