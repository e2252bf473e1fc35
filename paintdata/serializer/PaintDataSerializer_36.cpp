// Version 36 to 37: painting actions blend their stencil before the stamp.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_36 final : public PaintDataUpgradeStep<36>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on({"DataActionEraser", "DataActionSmudge", "DataActionClone", "DataActionPaint", "DataActionPaintProj"},
                setMember("stencilPostBlending", false))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(36)
