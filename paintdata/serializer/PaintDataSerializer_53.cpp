// Version 53 to 54: layers get gamma compensation and painting actions a stamp
// blending mode; a stroke emitter's pressure curves become enable switches
// with minimums.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

// A curve of strength s (> 0) scales from 1 - s to 1; none means the default minimum.
void movePressureCurve(DynamicValue& emitter, const char* curve, const char* enabled, const char* minimum)
{
    const float strength = readMember<float>(emitter, curve);
    emitter.removeMember(curve);
    const bool used = strength > 0.0f;
    emitter.member(enabled) = used;
    emitter.member(minimum) = used ? 1.0f - strength : 0.2f;
}

void upgradePressureCurves(DynamicValue& emitter)
{
    movePressureCurve(emitter, "pressure2Size", "pressureSizeEnabled", "pressureSizeMinimum");
    movePressureCurve(emitter, "pressure2Flow", "pressureFlowEnabled", "pressureFlowMinimum");
    emitter.member("positionJitterBothAxes") = true;
    emitter.member("positionJitterDistribution") = enumValue(1);
    for (const char* name : {"tilt2AspectRatio", "aspectRatio", "aspectRatioJitter"})
        emitter.removeMember(name);
}

} // namespace

class _PaintDataSerializer_53 final : public PaintDataUpgradeStep<53>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataLayer.*", setMember("gammaCompensation", false))
            .on({"DataActionClone", "DataActionEraser", "DataActionPaint", "DataActionPaintProj", "DataActionSmudge"}, setMember("stampBlendingMode", enumValue(0)))
            .on("DataEmitterStroke", upgradePressureCurves)
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(53)
