#include "paintdata/PaintDataClasses.h"

#include "paintdata/DataClassDefinition.h"

namespace Zdk::PaintData {

ZDK_DATA_CLASS_DEFINE(DataTweakBase, DataObjectBase, ZDK_DataTweakBase_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataTweakBool, DataTweakBase, ZDK_DataTweakBool_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataTweakInt, DataTweakBase, ZDK_DataTweakInt_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataTweakInt2, DataTweakBase, ZDK_DataTweakInt2_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataTweakInt3, DataTweakBase, ZDK_DataTweakInt3_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataTweakInt4, DataTweakBase, ZDK_DataTweakInt4_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataTweakFloat, DataTweakBase, ZDK_DataTweakFloat_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataTweakFloat2, DataTweakBase, ZDK_DataTweakFloat2_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataTweakFloat3, DataTweakBase, ZDK_DataTweakFloat3_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataTweakFloat4, DataTweakBase, ZDK_DataTweakFloat4_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataTweakByteArray, DataTweakBase, ZDK_DataTweakByteArray_MEMBERS)
ZDK_DATA_CLASS_DEFINE(DataTweakResourceUrl, DataTweakBase, ZDK_DataTweakResourceUrl_MEMBERS)

} // namespace Zdk::PaintData

namespace Zdk::PaintData {

DataTypeCode DataTweakBase::valueType() const
{
    return DataType_Void;
}

} // namespace Zdk::PaintData
