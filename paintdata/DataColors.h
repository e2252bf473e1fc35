#pragma once
// Colour-management settings, colour-space overrides and the colour and byte-string boxes.

#include "paintdata/DataClassMacros.h"
#include "paintdata/DataEnumMacros.h"
#include "paintdata/DataObjectBase.h"

namespace Zdk::PaintData {

#define ZDK_DataZubRenderingIntent_VALUES(P, X) X(P, Perceptual) X(P, Saturation) X(P, Relative) X(P, Absolute)
ZDK_DATA_SEQUENTIAL_ENUM(DataZubRenderingIntent, ZDK_DataZubRenderingIntent_VALUES)

#define ZDK_DataColorSpaceMainOverride_VALUES(P, X) X(P, None) X(P, Raw) X(P, Working) X(P, StandardsRGB)
ZDK_DATA_SEQUENTIAL_ENUM(DataColorSpaceMainOverride, ZDK_DataColorSpaceMainOverride_VALUES)

#define ZDK_DataColorSpace_VALUES(P, X) \
    X(P, Auto) X(P, Linear) X(P, sRGB) X(P, Passthru) X(P, SNorm) X(P, NormalXYZRight) X(P, NormalXYZLeft) X(P, Raw)
ZDK_DATA_SEQUENTIAL_ENUM(DataColorSpace, ZDK_DataColorSpace_VALUES)

class DataColorManagementBase : public DataObjectBase
{
#define ZDK_DataColorManagementBase_MEMBERS(M)        \
    M(ByteArray, colorSpaceBitmapInt8, void, 0, {})   \
    M(ByteArray, colorSpaceBitmapInt16, void, 0, {})  \
    M(ByteArray, colorSpaceBitmapFloat, void, 0, {})  \
    M(ByteArray, colorSpaceProceduralSource, void, 0, {}) \
    M(ByteArray, colorSpaceExportInt8, void, 0, {})   \
    M(ByteArray, colorSpaceExportInt16, void, 0, {})  \
    M(ByteArray, colorSpaceExportFloat, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataColorManagementBase, ZDK_DataColorManagementBase_MEMBERS)
};

class DataColorManagementOCIO : public DataColorManagementBase
{
    // autoDetectMethod: 0 disabled, 1 by file name, 2 by the configuration's file rules.
#define ZDK_DataColorManagementOCIO_MEMBERS(M)       \
    M(ByteArray, colorConfigFilepath, void, 0, {})   \
    M(Bool, fromEnvironmentVariable, void, 0, {})    \
    M(ByteArray, colorConfigHash, void, 0, {})       \
    M(Enum, autoDetectMethod, void, 0, {})           \
    M(ByteArray, colorSpaceStandardSRGB, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataColorManagementOCIO, ZDK_DataColorManagementOCIO_MEMBERS)
};

class DataColorManagementZub : public DataColorManagementBase
{
#define ZDK_DataColorManagementZub_MEMBERS(M)                     \
    M(ByteArray, workingColorSpace, void, 0, {})                  \
    M(Enum, renderingIntent, DataZubRenderingIntent, 0, {})       \
    M(Bool, useEmbeddedICC, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataColorManagementZub, ZDK_DataColorManagementZub_MEMBERS)
};

class DataColorSpaceOverride : public DataContentBase
{
#define ZDK_DataColorSpaceOverride_MEMBERS(M)              \
    M(Enum, main, DataColorSpaceMainOverride, 0, {})       \
    M(Enum, workflowLegacy, DataColorSpace, 0, {})         \
    M(ByteArray, workflowOCIO, void, 0, {})                \
    M(ByteArray, workflowZub, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataColorSpaceOverride, ZDK_DataColorSpaceOverride_MEMBERS)
};

class DataColor : public DataContentBase
{
#define ZDK_DataColor_MEMBERS(M) M(Float3, value, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataColor, ZDK_DataColor_MEMBERS)
};

class DataByteArrayBox : public DataContentBase
{
#define ZDK_DataByteArrayBox_MEMBERS(M) M(ByteArray, value, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataByteArrayBox, ZDK_DataByteArrayBox_MEMBERS)
};

} // namespace Zdk::PaintData
