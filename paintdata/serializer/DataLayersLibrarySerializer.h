#pragma once
// The serializer of layer-preset documents. Its own 43 steps change nothing:
// what keeps a stored layer group usable is the hook that runs on every read
// and brings the group from the paint-data version recorded beside it to the
// current one (upgradeLayersPresetPaintData).

#include "paintdata/encoding/DataSerializer.h"

#include <cstdint>

namespace Zdk {

class DataLayersLibrarySerializer final : public IDataSerializer
{
public:
    static DataLayersLibrarySerializer& instance();

    static constexpr std::uint64_t version() { return 43; }
    std::uint64_t currentVersion() const override { return version(); }

private:
    DataLayersLibrarySerializer();
};

// The post-upgrade hook: runs the paint-data chain on "layerGroup" from its
// "preset_dataversion" (0 when missing or not an unsigned 32-bit value) and
// records the current paint-data version; true when the group changed.
// Throws DataException for a group newer than this program, before changing anything.
bool upgradeLayersPresetPaintData(DynamicValue& root);

} // namespace Zdk
