#pragma once
// The root data of a tool preset: the tool's settings as an action, the
// paint-data version they are stored at, and the preset's identity.

#include "paintdata/DataActions.h"
#include "paintdata/DataLayers.h"

namespace Zdk {
class DataTypeRegistry;
}

namespace Zdk::PaintData {

class DataToolPreset : public DataObjectBase
{
#define ZDK_DataToolPreset_MEMBERS(M)                                  \
    M(Pointer, preset, DataActionBase, 0, {})                          \
    M(UInt, preset_dataversion, void, 0, {PaintDataFormatVersion})     \
    M(ByteArray, uuid, void, 0, {})                                    \
    M(UInt, type, void, 0, {4})
    ZDK_DATA_CLASS_BODY(DataToolPreset, ZDK_DataToolPreset_MEMBERS)
};

// The reflection record of DataToolPreset, for testing that a root is one.
const TypeDescription* dataToolPresetType();

// Tool presets register their root class with the registry the decoder uses.
void registerToolPresetClasses(DataTypeRegistry& registry);

} // namespace Zdk::PaintData
