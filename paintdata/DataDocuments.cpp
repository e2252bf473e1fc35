#include "paintdata/PaintDataClasses.h"

#include "paintdata/DataClassDefinition.h"

namespace Zdk::PaintData {

ZDK_DATA_STRUCT_DEFINE(DataUVTile, DataContentBase, ZDK_DataUVTile_MEMBERS)
ZDK_DATA_STRUCT_DEFINE(DataAdditionalMap, DataContentBase, ZDK_DataAdditionalMap_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataChannel, DataObjectBase, ZDK_DataChannel_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataMaterialStack, DataObjectBase, ZDK_DataMaterialStack_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataMaterial, DataObjectBase, ZDK_DataMaterial_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataDocument, DataObjectBase, ZDK_DataDocument_MEMBERS)

} // namespace Zdk::PaintData
