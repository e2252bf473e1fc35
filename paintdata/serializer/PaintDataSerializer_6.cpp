// Version 6 to 7: stroke emitters turn the other way unless the brush follows
// the path; brushes get culling settings and strokes a lazy distance.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

constexpr std::uint32_t alignmentFollowPath = 2;

void upgradeBrush(DynamicValue& brush)
{
    if (readMember<std::uint32_t>(brush, "alignment") != alignmentFollowPath) {
        DynamicValue& emitter = brush.member("stampsEmitter");
        if (hasTypeName(emitter, "DataEmitterStroke"))
            emitter.member("rotation") = -readMember<float>(emitter, "rotation");
    }
    brush.member("cullingEnabled") = false;
    brush.member("cullingAngle") = 0.5f;
}

} // namespace

class _PaintDataSerializer_6 final : public PaintDataUpgradeStep<6>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataBrush", upgradeBrush)
            .on("DataStroke", setMember("lazyDistance", 0.0f))
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(6)
