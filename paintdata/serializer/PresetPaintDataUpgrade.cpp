// The post-upgrade hook of tool presets: their embedded paint data follows
// the paint-data chain, then gets the settings that tool presets of their
// age had implicitly.
#include "paintdata/serializer/DataToolsLibrarySerializer.h"

#include "paintdata/DataException.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk {

using namespace PaintDataUpgrade;

namespace {

constexpr const char* projectingActions[] = {"DataActionEraser", "DataActionSmudge", "DataActionPaint",
                                             "DataActionPaintProj"};

bool holdsNonZeroEnum(const DynamicValue& value)
{
    return valueOr<EnumBase>(value).value != 0;
}

} // namespace

bool upgradePresetPaintData(DynamicValue& root)
{
    const std::uint32_t storedVersion = readMember<std::uint32_t>(root, "preset_dataversion", 0);
    const auto current = static_cast<std::uint32_t>(PaintDataSerializer::version());
    if (storedVersion > current)
        throw DataException("Preset data too recent for this software version");

    DynamicValue& preset = root.member("preset");
    const bool changed = PaintDataSerializer::instance().applyUpdaters(preset, storedVersion, nullptr);
    root.member("preset_dataversion") = bits32(current);

    // The paint-data steps wrote the paint documents' defaults for these
    // members; tool presets older than each change relied on other values.
    if (storedVersion < 23)
        UpgradeRules().on("DataBrush", setMember("filtering", enumValue(0))).apply(preset);
    if (storedVersion < 25) {
        UpgradeRules rules;
        for (const char* type : projectingActions)
            rules.on(type, setMember("projDuplicates", true));
        rules.apply(preset);
    }
    if (storedVersion < 26) {
        UpgradeRules()
            .on("DataBrush",
                [](DynamicValue& brush) {
                    if (!holdsNonZeroEnum(brush.member("alignment")))
                        brush.member("alignment") = enumValue(4);
                })
            .apply(preset);
    }
    if (storedVersion < 41) {
        UpgradeRules()
            .on({"DataActionEraser", "DataActionClone", "DataActionSmudge", "DataActionPaint", "DataActionPaintProj"},
                setMember("projSamplingWrap", enumValue(0)))
            .apply(preset);
        return true;
    }
    return changed;
}

} // namespace Zdk
