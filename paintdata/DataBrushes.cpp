#include "paintdata/PaintDataClasses.h"

#include "paintdata/DataClassDefinition.h"

namespace Zdk::PaintData {

ZDK_DATA_CLASS_DEFINE(DataBrush, DataObjectBase, ZDK_DataBrush_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataLevels, DataObjectBase, ZDK_DataLevels_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataBitmap, DataObjectBase, ZDK_DataBitmap_MEMBERS)
ZDK_DATA_STRUCT_DEFINE(Data2DTransformation, DataContentBase, ZDK_Data2DTransformation_MEMBERS)
ZDK_DATA_STRUCT_DEFINE(DataGridVertex, DataContentBase, ZDK_DataGridVertex_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataGridDeformation, DataObjectBase, ZDK_DataGridDeformation_MEMBERS)

} // namespace Zdk::PaintData
