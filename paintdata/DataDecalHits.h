#pragma once
// Decal placements of the polygon fill tool, and the integer boxes.

#include "paintdata/DataBrushes.h"
#include "paintdata/DataStrokes.h"

namespace Zdk::PaintData {

#define ZDK_DataDecalGranularity_VALUES(P, X) X(P, Polygon) X(P, Triangle) X(P, Element) X(P, UVChunk)
ZDK_DATA_SEQUENTIAL_ENUM(DataDecalGranularity, ZDK_DataDecalGranularity_VALUES)

class DataDecalHitBase : public DataObjectBase
{
#define ZDK_DataDecalHitBase_MEMBERS(M)                        \
    M(Float3, color, void, 0, {})                              \
    M(Enum, granularity, DataDecalGranularity, 0, {})          \
    M(Enum, viewType, DataViewType, 0, {})                     \
    M(Matrix4, projViewInvMatrix, void, 0, {})                 \
    M(UInt, duplicateCount, void, 0, {})                       \
    M(Matrix4, duplicateMatrix, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataDecalHitBase, ZDK_DataDecalHitBase_MEMBERS)
};

class DataDecalHitPunctual : public DataDecalHitBase
{
#define ZDK_DataDecalHitPunctual_MEMBERS(M)            \
    M(Float2, position, void, 0, {})                   \
    M(Enum, paintThrough, DataPaintThrough, 0, {})
    ZDK_DATA_CLASS_BODY(DataDecalHitPunctual, ZDK_DataDecalHitPunctual_MEMBERS)
};

class DataDecalHitRect : public DataDecalHitBase
{
#define ZDK_DataDecalHitRect_MEMBERS(M)        \
    M(Float2, position0, void, 0, {})          \
    M(Float2, position1, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataDecalHitRect, ZDK_DataDecalHitRect_MEMBERS)
};

class DataInt2Box : public DataContentBase
{
#define ZDK_DataInt2Box_MEMBERS(M) M(Int2, value, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataInt2Box, ZDK_DataInt2Box_MEMBERS)
};

class DataUIntBox : public DataContentBase
{
#define ZDK_DataUIntBox_MEMBERS(M) M(UInt, value, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataUIntBox, ZDK_DataUIntBox_MEMBERS)
};

} // namespace Zdk::PaintData
