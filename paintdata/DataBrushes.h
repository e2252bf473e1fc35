#pragma once
// Brushes, levels, bitmaps, UV-space transformations and warp grids.

#include "paintdata/DataColors.h"
#include "paintdata/DataForward.h"

namespace Zdk::PaintData {

#define ZDK_DataBrushAlignment_VALUES(P, X) X(P, Camera) X(P, Tangent) X(P, UV) X(P, TangentWrap) X(P, CameraPlane)
ZDK_DATA_SEQUENTIAL_ENUM(DataBrushAlignment, ZDK_DataBrushAlignment_VALUES)

#define ZDK_DataBrushFiltering_VALUES(P, X) X(P, HQ) X(P, FastSharp)
ZDK_DATA_SEQUENTIAL_ENUM(DataBrushFiltering, ZDK_DataBrushFiltering_VALUES)

#define ZDK_DataBrushSizeSpace_VALUES(P, X) X(P, Viewport) X(P, Object) X(P, Texture)
ZDK_DATA_SEQUENTIAL_ENUM(DataBrushSizeSpace, ZDK_DataBrushSizeSpace_VALUES)

#define ZDK_DataPaintThrough_VALUES(P, X) X(P, None) X(P, GeometryMask)
ZDK_DATA_SEQUENTIAL_ENUM(DataPaintThrough, ZDK_DataPaintThrough_VALUES)

#define ZDK_DataLevelsClamp_VALUES(P, X) X(P, None) X(P, InputSaturate)
ZDK_DATA_SEQUENTIAL_ENUM(DataLevelsClamp, ZDK_DataLevelsClamp_VALUES)

#define ZDK_DataAlphaType_VALUES(P, X) X(P, Auto) X(P, Premultiplied) X(P, Straight) X(P, None)
ZDK_DATA_SEQUENTIAL_ENUM(DataAlphaType, ZDK_DataAlphaType_VALUES)

#define ZDK_Data2DTransformationScaleMode_VALUES(P, X) X(P, Factors) X(P, MaterialPhysicalSize) X(P, CustomPhysicalSize)
ZDK_DATA_SEQUENTIAL_ENUM(Data2DTransformationScaleMode, ZDK_Data2DTransformationScaleMode_VALUES)

class DataBrush : public DataObjectBase
{
#define ZDK_DataBrush_MEMBERS(M)                           \
    M(Float, flow, void, 0, {})                            \
    M(Float, flowJitter, void, 0, {})                      \
    M(Enum, alignment, DataBrushAlignment, 0, {})          \
    M(Enum, filtering, DataBrushFiltering, 0, {})          \
    M(Bool, cullingEnabled, void, 0, {})                   \
    M(Float, cullingAngle, void, 0, {})                    \
    M(Float, brushSize, void, 0, {})                       \
    M(Enum, brushSizeSpace, DataBrushSizeSpace, 0, {})     \
    M(Float, brushSizeJitter, void, 0, {})                 \
    M(Pointer, stampsEmitter, DataEmitterBase, 0, {})      \
    M(Enum, paintThrough, DataPaintThrough, 0, {})
    ZDK_DATA_CLASS_BODY(DataBrush, ZDK_DataBrush_MEMBERS)
};

class DataLevels : public DataObjectBase
{
#define ZDK_DataLevels_MEMBERS(M)                  \
    M(Float3, inputMinimum, void, 0, {})           \
    M(Float3, inputMaximum, void, 0, {})           \
    M(Float3, gamma, void, 0, {})                  \
    M(Float3, outputMinimum, void, 0, {})          \
    M(Float3, outputMaximum, void, 0, {})          \
    M(Enum, clamp, DataLevelsClamp, 0, {})
    ZDK_DATA_CLASS_BODY(DataLevels, ZDK_DataLevels_MEMBERS)
};

class DataBitmap : public DataObjectBase
{
#define ZDK_DataBitmap_MEMBERS(M)                                      \
    M(ByteArray, urlToBitmapRes, void, FieldFlag_ResourceUrl, {})      \
    M(Struct, colorSpaceOverride, DataColorSpaceOverride, 0, {})       \
    M(Enum, alphaType, DataAlphaType, 0, {})
    ZDK_DATA_CLASS_BODY(DataBitmap, ZDK_DataBitmap_MEMBERS)
};

class Data2DTransformation : public DataContentBase
{
#define ZDK_Data2DTransformation_MEMBERS(M)                    \
    M(Float2, translation, void, 0, {})                        \
    M(Float, rotation, void, 0, {})                            \
    M(Enum, scaleMode, Data2DTransformationScaleMode, 0, {})   \
    M(Float2, scaleFactors, void, 0, {})                       \
    M(Float2, scalePhysicalSize, void, 0, {})                  \
    M(Bool, physicalSizeBoundedByScaleFactors, void, 0, {})    \
    M(Float2, GUIPivot, void, 0, {})                           \
    M(Bool, GUIScaleRatioLocked, void, 0, {})
    ZDK_DATA_STRUCT_BODY(Data2DTransformation, ZDK_Data2DTransformation_MEMBERS)
};

class DataGridVertex : public DataContentBase
{
#define ZDK_DataGridVertex_MEMBERS(M)              \
    M(Float2, positionUV, void, 0, {})             \
    M(Float3, position3D, void, 0, {})             \
    M(Float3, tangentColumnPrev, void, 0, {})      \
    M(Float3, tangentColumnNext, void, 0, {})      \
    M(Float3, tangentRowPrev, void, 0, {})         \
    M(Float3, tangentRowNext, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataGridVertex, ZDK_DataGridVertex_MEMBERS)
};

class DataGridDeformation : public DataObjectBase
{
#define ZDK_DataGridDeformation_MEMBERS(M)         \
    M(Int2, gridSize, void, 0, {})                 \
    M(Array, vertices, DataGridVertex, 0, {})      \
    M(Float, depth, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataGridDeformation, ZDK_DataGridDeformation_MEMBERS)
};

} // namespace Zdk::PaintData
