// Version 5 to 6: a physics emitter's tweaks split into emitter and receiver
// tweaks; procedural colour sources of painting actions lose their stroke wires.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

void splitEmitterTweaks(DynamicValue& emitter)
{
    emitter.member("tweaksEmitter") = emptyArray();
    emitter.member("tweaksEmitter") = emitter.member("tweaks");
    emitter.member("tweaksReceiver") = emptyArray();
    emitter.member("tweaksReceiver") = emitter.member("tweaks");
    if (DynamicArray* receivers = emitter.member("tweaksReceiver").elements())
        for (DynamicValue& tweak : *receivers)
            if (tweak.isNode())
                tweak.removeMember("uid");
    emitter.removeMember("tweaks");
}

void resetProceduralStrokeWires(DynamicValue& action)
{
    if (DynamicArray* sources = action.member("sourceColor").elements())
        for (DynamicValue& source : *sources)
            if (hasTypeName(source, "DataSourceProcedural"))
                source.member("strokeWires") = bits32(0);
}

} // namespace

class _PaintDataSerializer_5 final : public PaintDataUpgradeStep<5>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules()
            .on("DataEmitterPhysics", splitEmitterTweaks)
            .on({"DataActionPaint", "DataActionPaintProj"}, resetProceduralStrokeWires)
            .apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(5)
