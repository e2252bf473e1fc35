#pragma once
// The serializer of tool-preset documents. A tool preset carries paint data
// in its "preset" member, stored at the paint-data version recorded beside
// it; every decode ends by bringing that embedded data to the current
// paint-data version (upgradePresetPaintData).

#include "paintdata/encoding/DataSerializer.h"

#include <cstdint>

// The number of upgrade steps, and so the current tool-preset version: step N
// upgrades version N to N + 1. The step table is generated from this number.
#define ZDK_TOOL_PRESET_STEP_COUNT 49

namespace Zdk {

class DataToolsLibrarySerializer final : public IDataSerializer
{
public:
    static DataToolsLibrarySerializer& instance();

    static constexpr std::uint64_t version() { return ZDK_TOOL_PRESET_STEP_COUNT; }
    std::uint64_t currentVersion() const override { return version(); }

private:
    DataToolsLibrarySerializer();
};

// The post-upgrade hook: runs the paint-data chain on "preset" from its
// "preset_dataversion" and applies the tool presets' own fix-ups; true when
// the document changed. Throws DataException for embedded paint data newer
// than this program.
bool upgradePresetPaintData(DynamicValue& root);

} // namespace Zdk
