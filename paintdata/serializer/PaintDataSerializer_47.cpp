// Version 47 to 48: fill projections are renumbered; the old identity projection
// becomes planar projection with depth culling.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

constexpr std::uint32_t projectionPlanar = 1;
constexpr std::uint32_t projectionIdentity = 6;
constexpr std::uint32_t oldProjectionIdentity = 6;
constexpr std::uint32_t oldProjectionGrid = 7;

void renumberProjection(DynamicValue& fill)
{
    fill.member("depthCulling") = false;
    std::uint32_t projection = readMember<EnumBase>(fill, "projection").value;
    if (projection == oldProjectionIdentity) {
        fill.member("depthCulling") = true;
        projection = projectionPlanar;
    } else if (projection == oldProjectionGrid) {
        projection = projectionIdentity;
    }
    fill.member("projection") = enumValue(projection);
}

} // namespace

class _PaintDataSerializer_47 final : public PaintDataUpgradeStep<47>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataActionFill", renumberProjection).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(47)
