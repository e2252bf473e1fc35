// Version 76 to 77: painting actions get an empty list of 3D strokes.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_76 final : public PaintDataUpgradeStep<76>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on({"DataActionClone", "DataActionEraser", "DataActionPaint", "DataActionPaintProj", "DataActionSmudge"},
                setMember("strokes3D", emptyArray()))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(76)
