#include "resources/exportpreset/ExportPresetData.h"

#include "paintdata/DataClassDefinition.h"
#include "paintdata/DataTypeRegistry.h"

namespace Zdk::ExportData {

ZDK_DATA_STRUCT_DEFINE(DataExportChannel, DataContentBase, ZDK_DataExportChannel_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataExportMap, DataObjectBase, ZDK_DataExportMap_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataExportPreset, DataObjectBase, ZDK_DataExportPreset_MEMBERS)

} // namespace Zdk::ExportData

namespace Zdk {

void registerExportDataTypes(DataTypeRegistry& registry)
{
    registry.findOrCreateObjectFactory<ExportData::DataExportPreset>();
    registry.findOrCreateObjectFactory<ExportData::DataExportMap>();
    registry.findOrCreateObjectFactory<ExportData::DataExportChannel>();
}

void registerExportDataTypes()
{
    DataTypeRegistry::create();
    registerExportDataTypes(*DataTypeRegistry::instance());
}

} // namespace Zdk
