#include "paintdata/PaintDataClasses.h"

#include "paintdata/DataClassDefinition.h"

namespace Zdk::PaintData {

ZDK_DATA_CLASS_DEFINE(DataColorManagementBase, DataObjectBase, ZDK_DataColorManagementBase_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataColorManagementOCIO, DataColorManagementBase, ZDK_DataColorManagementOCIO_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataColorManagementZub, DataColorManagementBase, ZDK_DataColorManagementZub_MEMBERS)
ZDK_DATA_STRUCT_DEFINE(DataColorSpaceOverride, DataContentBase, ZDK_DataColorSpaceOverride_MEMBERS)
ZDK_DATA_STRUCT_DEFINE(DataColor, DataContentBase, ZDK_DataColor_MEMBERS)
ZDK_DATA_STRUCT_DEFINE(DataByteArrayBox, DataContentBase, ZDK_DataByteArrayBox_MEMBERS)

} // namespace Zdk::PaintData
