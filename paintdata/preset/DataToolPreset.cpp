#include "paintdata/preset/DataToolPreset.h"

#include "paintdata/DataClassDefinition.h"
#include "paintdata/DataTypeRegistry.h"

namespace Zdk::PaintData {

ZDK_DATA_CLASS_DEFINE(DataToolPreset, DataObjectBase, ZDK_DataToolPreset_MEMBERS)

const TypeDescription* dataToolPresetType()
{
    return DataToolPreset::staticTypeDescription();
}

void registerToolPresetClasses(DataTypeRegistry& registry)
{
    registry.findOrCreateObjectFactory<DataToolPreset>();
}

} // namespace Zdk::PaintData
