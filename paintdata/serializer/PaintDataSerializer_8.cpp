// Version 8 to 9: a fill's 3x3 matrix becomes explicit UV and 3D projection parameters.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

#include <cmath>

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

void replaceFillMatrix(DynamicValue& fill)
{
    const Matrix3 m = readMember<Matrix3>(fill, "matrix");
    const float a = m.m[0];
    const float b = m.m[4];
    fill.member("uvPosition") = Float2{(1.0f / std::fabs(a)) * 0.5f - 0.5f, (1.0f / std::fabs(b)) * 0.5f - 0.5f};
    fill.member("uvRotation") = 0.0f;
    fill.member("uvScale") = Float2{a, b};
    fill.member("dddPosition") = Float3{0, 0, 0};
    fill.member("dddEulerAngles") = Float3{0, 0, 0};
    fill.member("dddSize") = Float3{1, 1, 1};
    fill.removeMember("matrix");
    fill.member("projection") = enumValue(0);
    fill.member("sideHardness") = 0.5f;
}

} // namespace

class _PaintDataSerializer_8 final : public PaintDataUpgradeStep<8>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataActionFill", replaceFillMatrix).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(8)
