#include "paintdata/PaintDataClasses.h"

#include "paintdata/DataClassDefinition.h"

namespace Zdk::PaintData {

ZDK_DATA_CLASS_DEFINE(DataDecalHitBase, DataObjectBase, ZDK_DataDecalHitBase_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataDecalHitPunctual, DataDecalHitBase, ZDK_DataDecalHitPunctual_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataDecalHitRect, DataDecalHitBase, ZDK_DataDecalHitRect_MEMBERS)
ZDK_DATA_STRUCT_DEFINE(DataInt2Box, DataContentBase, ZDK_DataInt2Box_MEMBERS)
ZDK_DATA_STRUCT_DEFINE(DataUIntBox, DataContentBase, ZDK_DataUIntBox_MEMBERS)

} // namespace Zdk::PaintData
