#include "paintdata/PaintDataClasses.h"

#include "paintdata/DataClassDefinition.h"

namespace Zdk::PaintData {

ZDK_DATA_STRUCT_DEFINE(DataStrokeKey, DataContentBase, ZDK_DataStrokeKey_MEMBERS)
ZDK_DATA_STRUCT_DEFINE(DataTimelineKey, DataContentBase, ZDK_DataTimelineKey_MEMBERS)
ZDK_DATA_STRUCT_DEFINE(DataStroke3DKey, DataContentBase, ZDK_DataStroke3DKey_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataStroke, DataObjectBase, ZDK_DataStroke_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataStroke3D, DataObjectBase, ZDK_DataStroke3D_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataEmitterBase, DataObjectBase, ZDK_DataEmitterBase_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataEmitterStroke, DataEmitterBase, ZDK_DataEmitterStroke_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataEmitterStroke3D, DataEmitterStroke, ZDK_DataEmitterStroke3D_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataEmitterPhysics, DataEmitterBase, ZDK_DataEmitterPhysics_MEMBERS)

} // namespace Zdk::PaintData
