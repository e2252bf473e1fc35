#pragma once
// The data of the layer-stack state document: per layer stack, the edited
// object and the per-layer mask selection of the layer stack panel.
#include "paintdata/DataClassMacros.h"
#include "paintdata/DataObjectBase.h"

namespace Zdk {
class DataTypeRegistry;
}

namespace Zdk::StackStateData {

using PaintData::DataContentBase;
using PaintData::DataObjectBase;

class DataLayerState : public DataContentBase
{
#define ZDK_DataLayerState_MEMBERS(M)        \
    M(UInt64, layerUid, void, 0, {})         \
    M(Bool, maskSelected, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataLayerState, ZDK_DataLayerState_MEMBERS)
};

class DataStackState : public DataObjectBase
{
#define ZDK_DataStackState_MEMBERS(M)                   \
    M(UInt64, stackUid, void, 0, {})                    \
    M(UInt64, editionTargetUid, void, 0, {})            \
    M(Array, layersState, DataLayerState, 0, {})
    ZDK_DATA_CLASS_BODY(DataStackState, ZDK_DataStackState_MEMBERS)
};

class DataStackStates : public DataObjectBase
{
#define ZDK_DataStackStates_MEMBERS(M) M(PointerArray, states, DataStackState, 0, {})
    ZDK_DATA_CLASS_BODY(DataStackStates, ZDK_DataStackStates_MEMBERS)
};

// Registers the three classes; a class already registered is left alone.
void registerStackStateClasses(DataTypeRegistry& registry);

} // namespace Zdk::StackStateData
