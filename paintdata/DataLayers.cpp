#include "paintdata/PaintDataClasses.h"

#include "paintdata/DataClassDefinition.h"

namespace Zdk::PaintData {

ZDK_DATA_CLASS_DEFINE(DataStackLayers, DataObjectBase, ZDK_DataStackLayers_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataLayerBase, DataObjectBase, ZDK_DataLayerBase_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataLayerPaintBase, DataLayerBase, ZDK_DataLayerPaintBase_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataLayerColor, DataLayerPaintBase, ZDK_DataLayerColor_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataLayerGroup, DataLayerPaintBase, ZDK_DataLayerGroup_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataLayerInstance, DataLayerBase, ZDK_DataLayerInstance_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataSelectionNode, DataObjectBase, ZDK_DataSelectionNode_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataLayersPreset, DataObjectBase, ZDK_DataLayersPreset_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataSmartMask, DataObjectBase, ZDK_DataSmartMask_MEMBERS)

} // namespace Zdk::PaintData
