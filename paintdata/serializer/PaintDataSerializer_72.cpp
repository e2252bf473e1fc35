// Version 72 to 73: a fill keeps one UV transformation and gets the cylinder caps
// switch; colour-selection and procedural filters restart their blending.
#include "paintdata/serializer/BlendingEntries.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

class _PaintDataSerializer_72 final : public PaintDataUpgradeStep<72>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataActionFill", sequence({copyMember("uvTransformation0", "uvTransformation"),
                                            removeMembers({"uvTransformation0", "uvTransformation1"}),
                                            setMember("cylinderHideCaps", false)}))
            .on("DataActionFilterColorSelection",
                setMembers({{"perChannelBlending", emptyArray()}, {"backgroundColor", enumValue(0)}}))
            .on("DataActionFilterProcedural",
                [](DynamicValue& filter) {
                    filter.member("perChannelBlending") = emptyArray();
                    filter.member("perChannelBlending").append(makeNode("DataBlending", {{"channelTypes", ~std::uint64_t(0)},
                                                                                         {"blendingMode", enumValue(blendingReplace)},
                                                                                         {"opacity", 1.0f}}));
                })
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(72)
