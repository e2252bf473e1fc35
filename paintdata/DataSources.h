#pragma once
// Sources of the content that actions lay down, procedural graphs with their
// inputs and outputs, and references to content elsewhere in the document.

#include "paintdata/DataBrushes.h"
#include "paintdata/DataChannelTypes.h"
#include "paintdata/DataColors.h"
#include "paintdata/DataForward.h"

namespace Zdk::PaintData {

#define ZDK_DataSourceMode_VALUES(P, X) X(P, UNKNOWN) X(P, MATERIAL) X(P, SINGLE_CHANNEL)
ZDK_DATA_SEQUENTIAL_ENUM(DataSourceMode, ZDK_DataSourceMode_VALUES)

#define ZDK_DataAlphaMatte_VALUES(P, X) X(P, Passthru) X(P, ExtractAlpha) X(P, MatteWithDefaultColor)
ZDK_DATA_SEQUENTIAL_ENUM(DataAlphaMatte, ZDK_DataAlphaMatte_VALUES)

#define ZDK_DataInputColorProfile_VALUES(P, X) X(P, FromInputChannel) X(P, NotColorManaged) X(P, ColorManaged)
ZDK_DATA_SEQUENTIAL_ENUM(DataInputColorProfile, ZDK_DataInputColorProfile_VALUES)

// Values of a brush stroke wired to a procedural's inputs (bits of strokeWires).
enum DataProceduralWire : std::uint32_t
{
    DataProceduralWire_Time = 0x1,
    DataProceduralWire_Index = 0x2,
    DataProceduralWire_Random = 0x4,
    DataProceduralWire_RandomPerStroke = 0x8,
    DataProceduralWire_OutputSize = 0x10,
    DataProceduralWire_IndexStartRand = 0x20,
    DataProceduralWire_CurveDistance = 0x40,
    DataProceduralWire_StrokePosition = 0x80,
};

// The name table in its own order, which is not the order of the bits.
inline constexpr DataEnumBitName DataProceduralWire_names[] = {
    {DataProceduralWire_Time, "DataProceduralWire_Time"},
    {DataProceduralWire_Index, "DataProceduralWire_Index"},
    {DataProceduralWire_Random, "DataProceduralWire_Random"},
    {DataProceduralWire_CurveDistance, "DataProceduralWire_CurveDistance"},
    {DataProceduralWire_StrokePosition, "DataProceduralWire_StrokePosition"},
    {DataProceduralWire_RandomPerStroke, "DataProceduralWire_RandomPerStroke"},
    {DataProceduralWire_OutputSize, "DataProceduralWire_OutputSize"},
    {DataProceduralWire_IndexStartRand, "DataProceduralWire_IndexStartRand"},
};

class DataReferenceBinding : public DataContentBase
{
#define ZDK_DataReferenceBinding_MEMBERS(M)            \
    M(Enum64, source, DataChannelType, 0, {})          \
    M(Enum64, output, DataChannelType, 0, {})
    ZDK_DATA_STRUCT_BODY(DataReferenceBinding, ZDK_DataReferenceBinding_MEMBERS)
};

class DataProceduralIOBase : public DataColorSpaceOverride
{
#define ZDK_DataProceduralIOBase_MEMBERS(M)        \
    M(ByteArray, identifier, void, 0, {})          \
    M(ByteArray, identifierAlpha, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataProceduralIOBase, ZDK_DataProceduralIOBase_MEMBERS)
};

class DataProceduralInput : public DataProceduralIOBase
{
#define ZDK_DataProceduralInput_MEMBERS(M) M(Enum64, channelType, DataChannelType, 0, {})
    ZDK_DATA_STRUCT_BODY(DataProceduralInput, ZDK_DataProceduralInput_MEMBERS)
};

class DataProceduralOutput : public DataProceduralIOBase
{
#define ZDK_DataProceduralOutput_MEMBERS(M) M(UInt64, channelTypes, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataProceduralOutput, ZDK_DataProceduralOutput_MEMBERS)
};

class DataSourceBase : public DataObjectBase
{
#define ZDK_DataSourceBase_MEMBERS(M)          \
    M(UInt64, channelTypes, void, 0, {})       \
    M(Float, opacity, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataSourceBase, ZDK_DataSourceBase_MEMBERS)
};

class DataSourceBitmap : public DataSourceBase
{
#define ZDK_DataSourceBitmap_MEMBERS(M) M(Pointer, bitmap, DataBitmap, 0, {})
    ZDK_DATA_CLASS_BODY(DataSourceBitmap, ZDK_DataSourceBitmap_MEMBERS)
};

class DataSourceUniform : public DataSourceBase
{
#define ZDK_DataSourceUniform_MEMBERS(M) M(Float3, color, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataSourceUniform, ZDK_DataSourceUniform_MEMBERS)
};

class DataSourceUniformJitter : public DataSourceUniform
{
#define ZDK_DataSourceUniformJitter_MEMBERS(M)     \
    M(Float3, hslJitter, void, 0, {})              \
    M(UInt, randomSeed, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataSourceUniformJitter, ZDK_DataSourceUniformJitter_MEMBERS)
};

class DataSourceProcedural : public DataSourceBase
{
#define ZDK_DataSourceProcedural_MEMBERS(M)                \
    M(Pointer, procedural, DataProcedural, 0, {})          \
    M(UInt, strokeWires, void, 0, {})                      \
    M(Enum, mode, DataSourceMode, 0, {})                   \
    M(UInt, stampCycleCount, void, 0, {})                  \
    M(UInt, randomDrawsCountLog2, void, 0, {})             \
    M(UInt, randomDrawsSeed, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataSourceProcedural, ZDK_DataSourceProcedural_MEMBERS)
};

class DataSourceReference : public DataSourceBase
{
#define ZDK_DataSourceReference_MEMBERS(M)             \
    M(Pointer, reference, DataReference, 0, {})        \
    M(Pointer, levels, DataLevels, 0, {})              \
    M(Enum, alphaMatte, DataAlphaMatte, 0, {})         \
    M(Enum, mode, DataSourceMode, 0, {})
    ZDK_DATA_CLASS_BODY(DataSourceReference, ZDK_DataSourceReference_MEMBERS)
};

class DataReference : public DataObjectBase
{
#define ZDK_DataReference_MEMBERS(M)                       \
    M(WeakRef, source, DataObjectBase, 0, {})              \
    M(ByteArray, sourceLabel, void, 0, {})                 \
    M(Array, bindings, DataReferenceBinding, 0, {})
    ZDK_DATA_CLASS_BODY(DataReference, ZDK_DataReference_MEMBERS)
};

class DataProcedural : public DataObjectBase
{
#define ZDK_DataProcedural_MEMBERS(M)                                  \
    M(ByteArray, urlToVrlRes, void, FieldFlag_ResourceUrl, {})         \
    M(Array, outputs, DataProceduralOutput, 0, {})                     \
    M(ByteArray, outputIdentifierAlpha, void, 0, {})                   \
    M(PointerArray, tweaks, DataTweakBase, 0, {})                      \
    M(PointerArray, sourcesInputs, DataProceduralInputsSource, 0, {})  \
    M(UInt, monoChannelOutputIndex, void, 0, {})
    ZDK_DATA_CLASS_BODY(DataProcedural, ZDK_DataProcedural_MEMBERS)
};

class DataProceduralInputsSource : public DataObjectBase
{
#define ZDK_DataProceduralInputsSource_MEMBERS(M)                  \
    M(Struct, input, DataProceduralInput, 0, {})                   \
    M(Pointer, source, DataSourceBase, 0, {})                      \
    M(Enum, inputColorProfile, DataInputColorProfile, 0, {})
    ZDK_DATA_CLASS_BODY(DataProceduralInputsSource, ZDK_DataProceduralInputsSource_MEMBERS)
};

} // namespace Zdk::PaintData
