// Version 46 to 47: a fill's addressing becomes wrap modes, and of its four UV
// transformations two remain.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/Transformations.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

void keepTwoTransformations(DynamicValue& fill)
{
    const bool repeat = readMember<EnumBase>(fill, "addressing").value != 0;
    fill.member("uvSamplingWrap") = enumValue(repeat ? 3 : 0);
    fill.member("dddWrap") = enumValue(1);
    fill.member("uvTransformation0") = fill.member("uvTransformation");
    DynamicValue second = neutralTransformation();
    second.member("GUIPivot") = Float2{0.5f, 0.5f};
    fill.member("uvTransformation1") = std::move(second);
    for (const char* name :
         {"addressing", "uvTransformation", "uvTransformationSub0", "uvTransformationSub1", "uvTransformationSub2"})
        fill.removeMember(name);
}

} // namespace

class _PaintDataSerializer_46 final : public PaintDataUpgradeStep<46>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataActionFill", keepTwoTransformations).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(46)
