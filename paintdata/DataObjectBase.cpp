#include "paintdata/DataObjectBase.h"

#include "paintdata/DataClassDefinition.h"

namespace Zdk::PaintData {

ZDK_DATA_CLASS_DEFINE(DataObjectBase, DataContentBase, ZDK_DataObjectBase_MEMBERS)

} // namespace Zdk::PaintData
