#pragma once
// The document of an export preset: for every output map its path, file
// format, bit depth and dithering, and for each of its channels the source
// map and component that feed it.
#include "paintdata/DataClassMacros.h"
#include "paintdata/DataObjectBase.h"

namespace Zdk {
class DataTypeRegistry;
}

namespace Zdk::ExportData {

using PaintData::DataContentBase;
using PaintData::DataObjectBase;

class DataExportChannel : public DataContentBase
{
#define ZDK_DataExportChannel_MEMBERS(M)        \
    M(Enum, mapIdType, void, 0, {})             \
    M(ByteArray, mapId, void, 0, {})            \
    M(Enum, channelSrc, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataExportChannel, ZDK_DataExportChannel_MEMBERS)
};

class DataExportMap : public DataObjectBase
{
#define ZDK_DataExportMap_MEMBERS(M)                 \
    M(Array, channels, DataExportChannel, 0, {})     \
    M(ByteArray, path, void, 0, {})                  \
    M(ByteArray, fileformat, void, 0, {})            \
    M(Enum, bitdepth, void, 0, {})                   \
    M(Bool, dithering, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataExportMap, ZDK_DataExportMap_MEMBERS)
};

class DataExportPreset : public DataObjectBase
{
#define ZDK_DataExportPreset_MEMBERS(M) M(PointerArray, maps, DataExportMap, 0, {})
    ZDK_DATA_CLASS_BODY(DataExportPreset, ZDK_DataExportPreset_MEMBERS)
};

} // namespace Zdk::ExportData

namespace Zdk {

// Registers the three classes by name; a class already registered is left
// alone. Without argument: in the process's registry, made when missing.
void registerExportDataTypes();
void registerExportDataTypes(DataTypeRegistry& registry);

} // namespace Zdk
