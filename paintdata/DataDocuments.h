#pragma once
// The painting document root, its materials (texture sets), material stacks and channels.

#include "paintdata/DataChannelTypes.h"
#include "paintdata/DataColors.h"
#include "paintdata/DataForward.h"

namespace Zdk::PaintData {

#define ZDK_DataNormalMapSyscoord_VALUES(P, X) X(P, RightHanded) X(P, LeftHanded)
ZDK_DATA_SEQUENTIAL_ENUM(DataNormalMapSyscoord, ZDK_DataNormalMapSyscoord_VALUES)

#define ZDK_DataTangentSpaceMode_VALUES(P, X) X(P, PerVertex) X(P, PerFragment)
ZDK_DATA_SEQUENTIAL_ENUM(DataTangentSpaceMode, ZDK_DataTangentSpaceMode_VALUES)

#define ZDK_DataProjectWorkflow_VALUES(P, X) X(P, Default) X(P, TextureSetPerUVTile) X(P, UVTile)
ZDK_DATA_SEQUENTIAL_ENUM(DataProjectWorkflow, ZDK_DataProjectWorkflow_VALUES)

#define ZDK_DataColorManagementWorkflow_VALUES(P, X) X(P, Legacy) X(P, OCIO) X(P, Zub)
ZDK_DATA_SEQUENTIAL_ENUM(DataColorManagementWorkflow, ZDK_DataColorManagementWorkflow_VALUES)

// The tangent-space normal map has no usage: it is DataMaterial::normalMapBitmap.
#define ZDK_DataAdditionalMapUsage_VALUES(P, X)                                                           \
    X(P, ID) X(P, AO) X(P, Curvature) X(P, Normal_WS) X(P, Position) X(P, Thickness) X(P, Height)           \
    X(P, Bent_Normals) X(P, Opacity)
ZDK_DATA_SEQUENTIAL_ENUM(DataAdditionalMapUsage, ZDK_DataAdditionalMapUsage_VALUES)

#define ZDK_DataHeight2NormalMethod_VALUES(P, X) X(P, Sobel) X(P, Sharp)
ZDK_DATA_SEQUENTIAL_ENUM(DataHeight2NormalMethod, ZDK_DataHeight2NormalMethod_VALUES)

#define ZDK_DataPaddingMode_VALUES(P, X) X(P, DilationUV) X(P, Dilation3D)
ZDK_DATA_SEQUENTIAL_ENUM(DataPaddingMode, ZDK_DataPaddingMode_VALUES)

class DataUVTile : public DataContentBase
{
#define ZDK_DataUVTile_MEMBERS(M)                  \
    M(Bool, active, void, 0, {})                   \
    M(Int2, indices, void, 0, {})                  \
    M(Bool, resolutionOverridden, void, 0, {})     \
    M(Int2, resolutionLog2, void, 0, {})           \
    M(ByteArray, label, void, 0, {})               \
    M(ByteArray, description, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataUVTile, ZDK_DataUVTile_MEMBERS)
};

class DataAdditionalMap : public DataContentBase
{
#define ZDK_DataAdditionalMap_MEMBERS(M)                               \
    M(Enum, usage, DataAdditionalMapUsage, 0, {})                      \
    M(ByteArray, urlToBitmapRes, void, FieldFlag_ResourceUrl, {})
    ZDK_DATA_STRUCT_BODY(DataAdditionalMap, ZDK_DataAdditionalMap_MEMBERS)
};

class DataChannel : public DataObjectBase
{
#define ZDK_DataChannel_MEMBERS(M)                     \
    M(Enum64, type, DataChannelType, 0, {})            \
    M(ByteArray, userName, void, 0, {})                \
    M(Enum, format, DataChannelFormat, 0, {})          \
    M(Bool, userIsColorManaged, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataChannel, ZDK_DataChannel_MEMBERS)
};

class DataMaterialStack : public DataObjectBase
{
#define ZDK_DataMaterialStack_MEMBERS(M)                       \
    M(ByteArray, label, void, 0, {})                           \
    M(PointerArray, channels, DataChannel, 0, {})              \
    M(Pointer, stack, DataStackLayers, 0, {})                  \
    M(PointerArray, selections, DataSelectionNode, 0, {})
    ZDK_DATA_CLASS_BODY(DataMaterialStack, ZDK_DataMaterialStack_MEMBERS)
};

// One texture set. resolutionLog2 starts at (0, 0), no usable size: whoever
// creates the texture set sets it.
class DataMaterial : public DataObjectBase
{
#define ZDK_DataMaterial_MEMBERS(M)                                        \
    M(UInt64, sceneMaterialUID, void, 0, {})                               \
    M(ByteArray, sceneMaterialName, void, 0, {})                           \
    M(Pointer, normalMapBitmap, DataBitmap, 0, {})                         \
    M(Int2, resolutionLog2, void, 0, {})                                   \
    M(PointerArray, stacks, DataMaterialStack, 0, {})                      \
    M(Array, additionalMaps, DataAdditionalMap, 0, {})                     \
    M(Enum, additionalNormalMapBlending, DataBlendingMode, 0, {})          \
    M(Enum, height2NormalMethod, DataHeight2NormalMethod, 0, {})           \
    M(Enum, additionalAmbientOcclusionMapBlending, DataBlendingMode, 0, {}) \
    M(UInt64, shaderId, void, 0, {})                                       \
    M(ByteArray, description, void, 0, {})                                \
    M(Enum, paddingMode, DataPaddingMode, 0, {})                           \
    M(Bool, useUVTiles, void, 0, {})                                       \
    M(Array, uvTiles, DataUVTile, 0, {})
    ZDK_DATA_CLASS_BODY(DataMaterial, ZDK_DataMaterial_MEMBERS)
};

class DataDocument : public DataObjectBase
{
#define ZDK_DataDocument_MEMBERS(M)                                        \
    M(PointerArray, materials, DataMaterial, 0, {})                        \
    M(Enum, normalMapSyscoord, DataNormalMapSyscoord, 0, {})               \
    M(Enum, tangentSpaceMode, DataTangentSpaceMode, 0, {})                 \
    M(Float, meshSystemSizeOverride, void, 0, {})                          \
    M(Bool, usePhysicalSizeAsDefault, void, 0, {})                         \
    M(Enum, projectWorkflow, DataProjectWorkflow, 0, {})                   \
    M(Enum, colorManagementWorkflow, DataColorManagementWorkflow, 0, {})   \
    M(Pointer, colorManagementOCIO, DataColorManagementOCIO, 0, {})        \
    M(Pointer, colorManagementZub, DataColorManagementZub, 0, {})
    ZDK_DATA_CLASS_BODY(DataDocument, ZDK_DataDocument_MEMBERS)
};

} // namespace Zdk::PaintData
