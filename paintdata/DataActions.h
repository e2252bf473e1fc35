#pragma once
// Recorded operations of a layer and the stacks that order them.

#include "paintdata/DataBrushes.h"
#include "paintdata/DataChannelTypes.h"
#include "paintdata/DataColors.h"
#include "paintdata/DataForward.h"
#include "paintdata/DataSources.h"

namespace Zdk::PaintData {

#define ZDK_DataSamplingWrap_VALUES(P, X) \
    X(P, UClamp0VClamp0) X(P, URepeatVClamp0) X(P, UClamp0VRepeat) X(P, URepeatVRepeat)
ZDK_DATA_SEQUENTIAL_ENUM(DataSamplingWrap, ZDK_DataSamplingWrap_VALUES)

#define ZDK_DataStampBlendingMode_VALUES(P, X) X(P, Normal) X(P, Max)
ZDK_DATA_SEQUENTIAL_ENUM(DataStampBlendingMode, ZDK_DataStampBlendingMode_VALUES)

// "ComposePasstrhu" is the stored name of value 1.
#define ZDK_DataEraserMode_VALUES(P, X) X(P, SetAlphaTo0) X(P, ComposePasstrhu) X(P, AlwaysMultiply)
ZDK_DATA_SEQUENTIAL_ENUM(DataEraserMode, ZDK_DataEraserMode_VALUES)

// Value 5 is unused but keeps its number.
#define ZDK_DataProjection_VALUES(P, X)                                                             \
    X(P, UV) X(P, 3D_Planar) X(P, 3D_Cube) X(P, 3D_Spherical) X(P, 3D_Cylindrical) X(P, UNUSED)      \
    X(P, Identity) X(P, 3D_Grid) X(P, UV_Grid)
ZDK_DATA_SEQUENTIAL_ENUM(DataProjection, ZDK_DataProjection_VALUES)

#define ZDK_DataProjection3DWrap_VALUES(P, X) X(P, None) X(P, Repeat)
ZDK_DATA_SEQUENTIAL_ENUM(DataProjection3DWrap, ZDK_DataProjection3DWrap_VALUES)

#define ZDK_DataImageFiltering_VALUES(P, X) X(P, BilinearFastSharp) X(P, Nearest) X(P, BilinearHQ)
ZDK_DATA_SEQUENTIAL_ENUM(DataImageFiltering, ZDK_DataImageFiltering_VALUES)

#define ZDK_DataBackgroundColor_VALUES(P, X) X(P, Transparent) X(P, Black) X(P, White) X(P, Gray)
ZDK_DATA_SEQUENTIAL_ENUM(DataBackgroundColor, ZDK_DataBackgroundColor_VALUES)

#define ZDK_DataCompareOperand_VALUES(P, X) X(P, LayerDestination) X(P, LayerSource) X(P, Value) X(P, Destination)
ZDK_DATA_SEQUENTIAL_ENUM(DataCompareOperand, ZDK_DataCompareOperand_VALUES)

#define ZDK_DataCompareOperation_VALUES(P, X) X(P, CloseTo) X(P, Lower) X(P, Greater)
ZDK_DATA_SEQUENTIAL_ENUM(DataCompareOperation, ZDK_DataCompareOperation_VALUES)

// Bits of DataActionBase::tags.
enum DataActionTag : std::uint32_t
{
    DataActionTag_PostEffect = 0x1,
    DataActionTag_PreEffect = 0x2,
    DataActionTag_Generator = 0x4,
};

inline constexpr DataEnumBitName DataActionTag_names[] = {
    {DataActionTag_PostEffect, "DataActionTag_PostEffect"},
    {DataActionTag_PreEffect, "DataActionTag_PreEffect"},
    {DataActionTag_Generator, "DataActionTag_Generator"},
};

// An ordered stack of actions; the order is the replay order.
class DataStackActions : public DataObjectBase
{
#define ZDK_DataStackActions_MEMBERS(M) M(PointerArray, items, DataActionBase, 0, {})
    ZDK_DATA_CLASS_BODY(DataStackActions, ZDK_DataStackActions_MEMBERS)
};

class DataActionBase : public DataObjectBase
{
#define ZDK_DataActionBase_MEMBERS(M)                      \
    M(Bool, enabled, void, 0, {})                          \
    M(UInt64, channelTypes, void, 0, {})                   \
    M(WeakRef, selection, DataSelectionNode, 0, {})        \
    M(UInt, tags, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataActionBase, ZDK_DataActionBase_MEMBERS)
};

class DataActionSeparator : public DataActionBase
{
#define ZDK_DataActionSeparator_MEMBERS(M) M(ByteArray, label, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataActionSeparator, ZDK_DataActionSeparator_MEMBERS)
};

// A named marker in the stack that anchor pickers offer for referencing.
class DataActionAnchor : public DataActionSeparator
{
#define ZDK_DataActionAnchor_MEMBERS(M)
    ZDK_DATA_CLASS_BODY(DataActionAnchor, ZDK_DataActionAnchor_MEMBERS)
};

class DataActionBrushBase : public DataActionBase
{
#define ZDK_DataActionBrushBase_MEMBERS(M)                         \
    M(Float, opacity, void, 0, {})                                 \
    M(PointerArray, sourceTransparent, DataSourceBase, 0, {})      \
    M(Pointer, sourceStencil, DataSourceBase, 0, {})               \
    M(Pointer, brush, DataBrush, 0, {})                            \
    M(Matrix3, projMatrix, void, 0, {})                            \
    M(Enum, projSamplingWrap, DataSamplingWrap, 0, {})             \
    M(Bool, projDuplicates, void, 0, {})                           \
    M(Bool, stencilPostBlending, void, 0, {})                      \
    M(PointerArray, strokes, DataStroke, 0, {})                    \
    M(PointerArray, strokes3D, DataStroke3D, 0, {})                \
    M(Enum, stampBlendingMode, DataStampBlendingMode, 0, {})
    ZDK_DATA_CLASS_BODY(DataActionBrushBase, ZDK_DataActionBrushBase_MEMBERS)
};

class DataActionPaintBase : public DataActionBrushBase
{
#define ZDK_DataActionPaintBase_MEMBERS(M) M(PointerArray, sourceColor, DataSourceBase, 0, {})
    ZDK_DATA_CLASS_BODY(DataActionPaintBase, ZDK_DataActionPaintBase_MEMBERS)
};

// The class alone tells the engine which mode to replay.
class DataActionPaint : public DataActionPaintBase
{
#define ZDK_DataActionPaint_MEMBERS(M)
    ZDK_DATA_CLASS_BODY(DataActionPaint, ZDK_DataActionPaint_MEMBERS)
};

class DataActionPaintProj : public DataActionPaintBase
{
#define ZDK_DataActionPaintProj_MEMBERS(M)
    ZDK_DATA_CLASS_BODY(DataActionPaintProj, ZDK_DataActionPaintProj_MEMBERS)
};

class DataActionClone : public DataActionBrushBase
{
#define ZDK_DataActionClone_MEMBERS(M)
    ZDK_DATA_CLASS_BODY(DataActionClone, ZDK_DataActionClone_MEMBERS)
};

class DataActionSmudge : public DataActionBrushBase
{
#define ZDK_DataActionSmudge_MEMBERS(M)
    ZDK_DATA_CLASS_BODY(DataActionSmudge, ZDK_DataActionSmudge_MEMBERS)
};

class DataActionEraser : public DataActionBrushBase
{
#define ZDK_DataActionEraser_MEMBERS(M) M(Enum, eraseMode, DataEraserMode, 0, {})
    ZDK_DATA_CLASS_BODY(DataActionEraser, ZDK_DataActionEraser_MEMBERS)
};

class DataActionDecal : public DataActionBase
{
#define ZDK_DataActionDecal_MEMBERS(M) M(PointerArray, hits, DataDecalHitBase, 0, {})
    ZDK_DATA_CLASS_BODY(DataActionDecal, ZDK_DataActionDecal_MEMBERS)
};

class DataActionFill : public DataActionSeparator
{
#define ZDK_DataActionFill_MEMBERS(M)                              \
    M(PointerArray, sources, DataSourceBase, 0, {})                \
    M(Enum, projection, DataProjection, 0, {})                     \
    M(Struct, uvTransformation, Data2DTransformation, 0, {})       \
    M(Float3, dddPosition, void, 0, {})                            \
    M(Float3, dddEulerAngles, void, 0, {})                         \
    M(Float3, dddSize, void, 0, {})                                \
    M(Enum, dddWrap, DataProjection3DWrap, 0, {})                  \
    M(Pointer, dddGrid, DataGridDeformation, 0, {})                \
    M(Pointer, uvGrid, DataGridDeformation, 0, {})                 \
    M(Enum, filtering, DataImageFiltering, 0, {})                  \
    M(Enum, uvSamplingWrap, DataSamplingWrap, 0, {})               \
    M(Float, sideHardness, void, 0, {})                            \
    M(Array, perChannelBlending, DataBlending, 0, {})              \
    M(Bool, depthCulling, void, 0, {})                             \
    M(Float, depthCullingHardness, void, 0, {})                    \
    M(Bool, backfaceCulling, void, 0, {})                          \
    M(Float, backfaceCullingAngle, void, 0, {})                    \
    M(Float, backfaceCullingHardness, void, 0, {})                 \
    M(Float, cylinderCullingAngle, void, 0, {})                    \
    M(Bool, cylinderHideCaps, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataActionFill, ZDK_DataActionFill_MEMBERS)
};

class DataActionFilterBase : public DataActionSeparator
{
#define ZDK_DataActionFilterBase_MEMBERS(M)
    ZDK_DATA_CLASS_BODY(DataActionFilterBase, ZDK_DataActionFilterBase_MEMBERS)
};

class DataActionFilterColorSelection : public DataActionFilterBase
{
#define ZDK_DataActionFilterColorSelection_MEMBERS(M)              \
    M(Float3, outputColor, void, 0, {})                            \
    M(Pointer, sourceBitmap, DataBitmap, 0, {})                    \
    M(Array, selectedColors, DataColor, 0, {})                     \
    M(Float, tolerance, void, 0, {})                               \
    M(Float, hardness, void, 0, {})                                \
    M(Array, perChannelBlending, DataBlending, 0, {})              \
    M(Enum, backgroundColor, DataBackgroundColor, 0, {})
    ZDK_DATA_CLASS_BODY(DataActionFilterColorSelection, ZDK_DataActionFilterColorSelection_MEMBERS)
};

class DataActionFilterCompareOp : public DataActionFilterBase
{
#define ZDK_DataActionFilterCompareOp_MEMBERS(M)                   \
    M(Enum, operandLeft, DataCompareOperand, 0, {})                \
    M(Enum, operandRight, DataCompareOperand, 0, {})               \
    M(Enum, operation, DataCompareOperation, 0, {})                \
    M(Float, tolerance, void, 0, {})                               \
    M(Float, hardness, void, 0, {})                                \
    M(Float, constantValue, void, 0, {})                           \
    M(Enum64, layerChannel, DataChannelType, 0, {})                \
    M(Array, perChannelBlending, DataBlending, 0, {})
    ZDK_DATA_CLASS_BODY(DataActionFilterCompareOp, ZDK_DataActionFilterCompareOp_MEMBERS)
};

class DataActionFilterLevels : public DataActionFilterBase
{
#define ZDK_DataActionFilterLevels_MEMBERS(M) M(Pointer, levels, DataLevels, 0, {})
    ZDK_DATA_CLASS_BODY(DataActionFilterLevels, ZDK_DataActionFilterLevels_MEMBERS)
};

class DataActionFilterProcedural : public DataActionFilterBase
{
#define ZDK_DataActionFilterProcedural_MEMBERS(M)                  \
    M(Pointer, procedural, DataProcedural, 0, {})                  \
    M(Array, inputs, DataProceduralInput, 0, {})                   \
    M(ByteArray, inputMask, void, 0, {})                           \
    M(Array, perChannelBlending, DataBlending, 0, {})
    ZDK_DATA_CLASS_BODY(DataActionFilterProcedural, ZDK_DataActionFilterProcedural_MEMBERS)
};

class DataActionGroup : public DataActionSeparator
{
#define ZDK_DataActionGroup_MEMBERS(M)                             \
    M(Pointer, subStack, DataStackActions, 0, {})                  \
    M(Array, perChannelBlending, DataBlending, 0, {})
    ZDK_DATA_CLASS_BODY(DataActionGroup, ZDK_DataActionGroup_MEMBERS)
};

} // namespace Zdk::PaintData
