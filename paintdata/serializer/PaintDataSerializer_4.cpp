// Version 4 to 5: every procedural offers the four built-in tweaks.
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

#include <algorithm>

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

// Appends each built-in tweak the procedural does not have yet, by identifier.
void addBuiltInTweaks(DynamicValue& procedural)
{
    DynamicValue* tweaks = arrayMember(procedural, "tweaks");
    if (!tweaks)
        return;
    const DynamicValue offers[] = {
        makeNode("DataTweakInt", {{"identifier", DynamicValue("$randomseed")}, {"value", std::int32_t(0)}}),
        makeNode("DataTweakInt2", {{"identifier", DynamicValue("$outputsize")}, {"value", PaintData::Int2{8, 8}}}),
        makeNode("DataTweakFloat2", {{"identifier", DynamicValue("$pixelsize")}, {"value", Float2{1, 1}}}),
        makeNode("DataTweakFloat", {{"identifier", DynamicValue("$time")}, {"value", 0.0f}}),
    };
    for (const DynamicValue& offer : offers) {
        // A stored tweak without identifier is refused ("map::at key not found").
        const bool present = std::any_of(tweaks->elements()->begin(), tweaks->elements()->end(), [&offer](const DynamicValue& tweak) {
            return tweak.at("identifier").equals(offer.at("identifier"));
        });
        if (!present)
            tweaks->append(offer);
    }
}

} // namespace

class _PaintDataSerializer_4 final : public PaintDataUpgradeStep<4>
{
public:
    void update(DynamicValue& root, DataSerializerUserData*) override
    {
        UpgradeRules().on("DataProcedural", addBuiltInTweaks).apply(root);
    }
};

} // namespace Zdk

ZDK_REGISTER_PAINT_DATA_STEP(4)
