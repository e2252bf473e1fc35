#pragma once
// Layer stacks with their layers and folders, selection trees, and the roots
// of stored layer presets and smart masks.

#include "paintdata/DataChannelTypes.h"
#include "paintdata/DataColors.h"
#include "paintdata/DataDecalHits.h"
#include "paintdata/DataForward.h"

namespace Zdk::PaintData {

// The version of the paint-data document format this program writes.
inline constexpr std::uint32_t PaintDataFormatVersion = 78;

#define ZDK_DataGeometryMaskType_VALUES(P, X) X(P, UVTile) X(P, Mesh)
ZDK_DATA_SEQUENTIAL_ENUM(DataGeometryMaskType, ZDK_DataGeometryMaskType_VALUES)

#define ZDK_DataMaskInitial_VALUES(P, X) X(P, None) X(P, All)
ZDK_DATA_SEQUENTIAL_ENUM(DataMaskInitial, ZDK_DataMaskInitial_VALUES)

#define ZDK_DataLayerColorTag_VALUES(P, X) \
    X(P, None) X(P, Red) X(P, Orange) X(P, Yellow) X(P, Olive) X(P, Green) X(P, Blue) X(P, Purple)
ZDK_DATA_SEQUENTIAL_ENUM(DataLayerColorTag, ZDK_DataLayerColorTag_VALUES)

// An ordered stack of layers; the order is the stacking order.
class DataStackLayers : public DataObjectBase
{
#define ZDK_DataStackLayers_MEMBERS(M) M(PointerArray, items, DataLayerBase, 0, {})
    ZDK_DATA_CLASS_BODY(DataStackLayers, ZDK_DataStackLayers_MEMBERS)
};

// The geometry mask is a default state plus the list of exceptions to it, so
// inverting the mask flips the default alone.
class DataLayerBase : public DataObjectBase
{
#define ZDK_DataLayerBase_MEMBERS(M)                               \
    M(Bool, enabled, void, 0, {})                                  \
    M(Enum, geometryMaskType, DataGeometryMaskType, 0, {})         \
    M(Bool, enabledGeometryMask, void, 0, {})                      \
    M(Bool, enabledUVTileDefault, void, 0, {})                     \
    M(Array, enabledUVTileList, DataInt2Box, 0, {})                \
    M(Bool, enabledMeshDefault, void, 0, {})                       \
    M(Array, enabledMeshList, DataByteArrayBox, 0, {})             \
    M(ByteArray, label, void, 0, {})                               \
    M(Enum, maskInitial, DataMaskInitial, 0, {})                   \
    M(Pointer, maskActions, DataStackActions, 0, {})               \
    M(Bool, maskEnabled, void, 0, {})                              \
    M(Bool, gammaCompensation, void, 0, {})                        \
    M(Array, perChannelBlending, DataBlending, 0, {})              \
    M(Enum, colorTag, DataLayerColorTag, 0, {})
    ZDK_DATA_CLASS_BODY(DataLayerBase, ZDK_DataLayerBase_MEMBERS)
};

class DataLayerPaintBase : public DataLayerBase
{
#define ZDK_DataLayerPaintBase_MEMBERS(M) M(Pointer, actions, DataStackActions, 0, {})
    ZDK_DATA_CLASS_BODY(DataLayerPaintBase, ZDK_DataLayerPaintBase_MEMBERS)
};

class DataLayerColor : public DataLayerPaintBase
{
#define ZDK_DataLayerColor_MEMBERS(M)
    ZDK_DATA_CLASS_BODY(DataLayerColor, ZDK_DataLayerColor_MEMBERS)
};

// A folder of layers.
class DataLayerGroup : public DataLayerPaintBase
{
#define ZDK_DataLayerGroup_MEMBERS(M)                      \
    M(Pointer, subStack, DataStackLayers, 0, {})           \
    M(Bool, GUIcollapsedState, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataLayerGroup, ZDK_DataLayerGroup_MEMBERS)
};

// Repeats the content of another layer, which it does not own.
class DataLayerInstance : public DataLayerBase
{
#define ZDK_DataLayerInstance_MEMBERS(M) M(WeakRef, model, DataLayerBase, 0, {})
    ZDK_DATA_CLASS_BODY(DataLayerInstance, ZDK_DataLayerInstance_MEMBERS)
};

class DataSelectionNode : public DataObjectBase
{
#define ZDK_DataSelectionNode_MEMBERS(M)                       \
    M(Pointer, actions, DataStackActions, 0, {})               \
    M(PointerArray, children, DataSelectionNode, 0, {})        \
    M(Enum, maskInitial, DataMaskInitial, 0, {})
    ZDK_DATA_CLASS_BODY(DataSelectionNode, ZDK_DataSelectionNode_MEMBERS)
};

class DataLayersPreset : public DataObjectBase
{
#define ZDK_DataLayersPreset_MEMBERS(M)                                \
    M(Pointer, layerGroup, DataLayerGroup, 0, {})                      \
    M(UInt, preset_dataversion, void, 0, {PaintDataFormatVersion})     \
    M(ByteArray, uuid, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataLayersPreset, ZDK_DataLayersPreset_MEMBERS)
};

class DataSmartMask : public DataObjectBase
{
#define ZDK_DataSmartMask_MEMBERS(M)                                   \
    M(Pointer, actionsStack, DataStackActions, 0, {})                  \
    M(UInt, preset_dataversion, void, 0, {PaintDataFormatVersion})     \
    M(ByteArray, uuid, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataSmartMask, ZDK_DataSmartMask_MEMBERS)
};

} // namespace Zdk::PaintData
