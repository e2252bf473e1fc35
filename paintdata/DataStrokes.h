#pragma once
// Recorded strokes with their keys, and the emitters that lay stamps along them.

#include "paintdata/DataClassMacros.h"
#include "paintdata/DataEnumMacros.h"
#include "paintdata/DataForward.h"
#include "paintdata/DataObjectBase.h"

namespace Zdk::PaintData {

#define ZDK_DataViewType_VALUES(P, X) X(P, 2D) X(P, 3D)
ZDK_DATA_SEQUENTIAL_ENUM(DataViewType, ZDK_DataViewType_VALUES)

#define ZDK_DataKeyType_VALUES(P, X) \
    X(P, VertexBreakTangents) X(P, VertexAlignTangents) X(P, BezierHandlePre) X(P, BezierHandlePost)
ZDK_DATA_SEQUENTIAL_ENUM(DataKeyType, ZDK_DataKeyType_VALUES)

#define ZDK_DataRandomDistribution_VALUES(P, X) X(P, Uniform) X(P, Normal)
ZDK_DATA_SEQUENTIAL_ENUM(DataRandomDistribution, ZDK_DataRandomDistribution_VALUES)

#define ZDK_DataEmitterPhysicsSource_VALUES(P, X) X(P, Camera) X(P, NearPos)
ZDK_DATA_SEQUENTIAL_ENUM(DataEmitterPhysicsSource, ZDK_DataEmitterPhysicsSource_VALUES)

class DataStrokeKey : public DataContentBase
{
#define ZDK_DataStrokeKey_MEMBERS(M)           \
    M(Enum, type, DataKeyType, 0, {})          \
    M(Float2, position, void, 0, {})           \
    M(Float, time, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataStrokeKey, ZDK_DataStrokeKey_MEMBERS)
};

class DataTimelineKey : public DataContentBase
{
#define ZDK_DataTimelineKey_MEMBERS(M)         \
    M(Enum, type, DataKeyType, 0, {})          \
    M(Float, x, void, 0, {})                   \
    M(Float, value, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataTimelineKey, ZDK_DataTimelineKey_MEMBERS)
};

class DataStroke3DKey : public DataContentBase
{
#define ZDK_DataStroke3DKey_MEMBERS(M)         \
    M(Enum, type, DataKeyType, 0, {})          \
    M(Float3, position, void, 0, {})           \
    M(Float3, normal, void, 0, {})             \
    M(Float, pressure, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataStroke3DKey, ZDK_DataStroke3DKey_MEMBERS)
};

class DataStroke : public DataObjectBase
{
#define ZDK_DataStroke_MEMBERS(M)                      \
    M(UInt, randomSeed, void, 0, {})                   \
    M(Enum, viewType, DataViewType, 0, {})             \
    M(Matrix4, viewMatrix, void, 0, {})                \
    M(Matrix4, projectionMatrix, void, 0, {})          \
    M(Array, points, DataStrokeKey, 0, {})             \
    M(Array, pressure, DataTimelineKey, 0, {})         \
    M(Array, tilt, DataTimelineKey, 0, {})             \
    M(UInt, duplicateCount, void, 0, {})               \
    M(Matrix4, duplicateMatrix, void, 0, {})           \
    M(Float, lazyDistance, void, 0, {})                \
    M(Float2, cloneTranslation, void, 0, {})           \
    M(ByteArray, label, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataStroke, ZDK_DataStroke_MEMBERS)
};

class DataStroke3D : public DataObjectBase
{
#define ZDK_DataStroke3D_MEMBERS(M)                    \
    M(UInt, randomSeed, void, 0, {})                   \
    M(Array, points, DataStroke3DKey, 0, {})           \
    M(UInt, duplicateCount, void, 0, {})               \
    M(Matrix4, duplicateMatrix, void, 0, {})           \
    M(ByteArray, label, void, 0, {})                   \
    M(Bool, isClosed, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataStroke3D, ZDK_DataStroke3D_MEMBERS)
};

class DataEmitterBase : public DataObjectBase
{
#define ZDK_DataEmitterBase_MEMBERS(M)
    ZDK_DATA_CLASS_BODY(DataEmitterBase, ZDK_DataEmitterBase_MEMBERS)
};

class DataEmitterStroke : public DataEmitterBase
{
#define ZDK_DataEmitterStroke_MEMBERS(M)                                   \
    M(Float, spacing, void, 0, {})                                         \
    M(Float, positionJitter, void, 0, {})                                  \
    M(Bool, positionJitterBothAxes, void, 0, {})                           \
    M(Enum, positionJitterDistribution, DataRandomDistribution, 0, {})     \
    M(Float, rotation, void, 0, {})                                        \
    M(Float, rotationJitter, void, 0, {})                                  \
    M(Bool, followPath, void, 0, {})                                       \
    M(Bool, pressureSizeEnabled, void, 0, {})                              \
    M(Float, pressureSizeMinimum, void, 0, {})                             \
    M(Bool, pressureFlowEnabled, void, 0, {})                              \
    M(Float, pressureFlowMinimum, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataEmitterStroke, ZDK_DataEmitterStroke_MEMBERS)
};

class DataEmitterStroke3D : public DataEmitterStroke
{
#define ZDK_DataEmitterStroke3D_MEMBERS(M)     \
    M(Float, tolerance, void, 0, {})           \
    M(Float3, upVector, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataEmitterStroke3D, ZDK_DataEmitterStroke3D_MEMBERS)
};

class DataEmitterPhysics : public DataEmitterBase
{
#define ZDK_DataEmitterPhysics_MEMBERS(M)                              \
    M(Float, time, void, 0, {})                                        \
    M(Float, deltaTime, void, 0, {})                                   \
    M(ByteArray, urlEmitter, void, FieldFlag_ResourceUrl, {})          \
    M(ByteArray, urlReceiver, void, FieldFlag_ResourceUrl, {})         \
    M(PointerArray, tweaksEmitter, DataTweakBase, 0, {})               \
    M(PointerArray, tweaksReceiver, DataTweakBase, 0, {})              \
    M(Enum, source, DataEmitterPhysicsSource, 0, {})
    ZDK_DATA_CLASS_BODY(DataEmitterPhysics, ZDK_DataEmitterPhysics_MEMBERS)
};

} // namespace Zdk::PaintData
