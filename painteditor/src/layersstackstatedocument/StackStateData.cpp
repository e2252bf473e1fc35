#include "painteditor/src/layersstackstatedocument/StackStateData.h"

#include "paintdata/DataClassDefinition.h"
#include "paintdata/DataTypeRegistry.h"

namespace Zdk::StackStateData {

ZDK_DATA_STRUCT_DEFINE(DataLayerState, DataContentBase, ZDK_DataLayerState_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataStackState, DataObjectBase, ZDK_DataStackState_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataStackStates, DataObjectBase, ZDK_DataStackStates_MEMBERS)

void registerStackStateClasses(DataTypeRegistry& registry)
{
    registry.findOrCreateObjectFactory<DataLayerState>();
    registry.findOrCreateObjectFactory<DataStackState>();
    registry.findOrCreateObjectFactory<DataStackStates>();
}

} // namespace Zdk::StackStateData
