// Version 3 to 4: painting and erasing get a projection matrix; stencil
// actions become projection-painting actions.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_3 final : public PaintDataUpgradeStep<3>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on({"DataActionPaint", "DataActionEraser"},
                setMembers({{"sourceStencil", emptyValue()}, {"projMatrix", identity3()}}))
            .on("DataActionStencil", sequence({setMember("sourceStencil", emptyValue()),
                                               copyMember("stencilMatrix", "projMatrix"),
                                               removeMembers({"stencilMatrix"}),
                                               [](DynamicValue& action) { action.setTypeName("DataActionPaintProj"); }}))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(3)
