#pragma once

#include "paintdata/DataClassMacros.h"

namespace Zdk::PaintData {

// Root of the object classes: what a data context indexes, owns and refers to.
// Value structures derive from DataContentBase directly and have no uid.
class DataObjectBase : public DataContentBase
{
#define ZDK_DataObjectBase_MEMBERS(M) \
    M(UInt64, uid, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataObjectBase, ZDK_DataObjectBase_MEMBERS)
};

} // namespace Zdk::PaintData
