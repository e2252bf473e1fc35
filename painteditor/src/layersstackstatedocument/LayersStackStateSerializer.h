#pragma once
// The versioned serializer of "editor/layersstackstate.bin". Version 0 keyed
// states by "materialUid" without an edition target, version 1 added
// "editionTargetUid", version 2 keys them by "stackUid".
#include "paintdata/encoding/DataSerializer.h"

namespace Zdk {

class LayersStackStateSerializer final : public IDataSerializer
{
public:
    static LayersStackStateSerializer& instance();
    std::uint64_t currentVersion() const override { return 2; }

private:
    LayersStackStateSerializer() = default;
};

} // namespace Zdk
