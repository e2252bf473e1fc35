#include "paintdata/serializer/PaintDataSchemaV0.h"

#include "paintdata/DataException.h"

#include <sstream>
#include <string_view>

namespace Zdk {

namespace {

using namespace PaintData;

struct SchemaRow
{
    const char* typeName;
    // "member:kind" words, members in alphabetical order.
    const char* members;
};

// clang-format off
constexpr SchemaRow schemaRows[] = {
    {"DataActionBase", "enabled:bool selection:ref tags:bits32 uid:int64"},
    {"DataActionBrushBase", "brush:empty enabled:bool selection:ref sourceTransparent:array strokes:array tags:bits32 uid:int64"},
    {"DataActionDecal", "channelTypes:bits32 enabled:bool hits:array selection:ref tags:bits32 uid:int64"},
    {"DataActionEraser", "brush:empty enabled:bool selection:ref sourceTransparent:array strokes:array tags:bits32 uid:int64"},
    {"DataActionFill", "addressing:enum enabled:bool filtering:enum matrix:mat3 selection:ref sources:array tags:bits32 uid:int64"},
    {"DataActionFillBase", "backgroundColor:float4 channelTypes:bits32 enabled:bool selection:ref tags:bits32 uid:int64"},
    {"DataActionFillBitmap", "addressing:enum backgroundColor:float4 bitmap:empty channelTypes:bits32 enabled:bool filtering:enum matrix:mat3 selection:ref tags:bits32 uid:int64"},
    {"DataActionFillImageBase", "addressing:enum backgroundColor:float4 channelTypes:bits32 enabled:bool filtering:enum matrix:mat3 selection:ref tags:bits32 uid:int64"},
    {"DataActionFilterBase", "channelTypes:bits32 enabled:bool selection:ref tags:bits32 uid:int64"},
    {"DataActionFilterLevels", "channelTypes:bits32 clamp:enum enabled:bool gamma:float3 inputMaximum:float3 inputMinimum:float3 outputMaximum:float3 outputMinimum:float3 selection:ref tags:bits32 uid:int64"},
    {"DataActionFilterProcedural", "channelTypes:bits32 enabled:bool inputMask:string inputs:array procedural:empty selection:ref tags:bits32 uid:int64"},
    {"DataActionPaint", "brush:empty enabled:bool selection:ref sourceColor:array sourceTransparent:array strokes:array tags:bits32 uid:int64"},
    {"DataActionPaintBase", "brush:empty enabled:bool selection:ref sourceColor:array sourceTransparent:array strokes:array tags:bits32 uid:int64"},
    {"DataActionStencil", "brush:empty enabled:bool selection:ref sourceColor:array sourceTransparent:array stencilMatrix:mat3 strokes:array tags:bits32 uid:int64"},
    {"DataBitmap", "alphaType:enum colorSpace:enum uid:int64 urlToBitmapRes:string"},
    {"DataBlending", "blendingMode:enum channelTypes:bits32 opacity:float"},
    {"DataBrush", "alignment:enum brushSize:float brushSizeJitter:float brushSizeSpace:enum opacity:float opacityJitter:float stampsEmitter:empty uid:int64"},
    {"DataChannel", "format:enum type:enum uid:int64 userName:string"},
    {"DataDecalHitBase", "color:float3 granularity:enum projViewInvMatrix:mat4 uid:int64 viewType:enum"},
    {"DataDecalHitPunctual", "color:float3 granularity:enum position:float2 projViewInvMatrix:mat4 uid:int64 viewType:enum"},
    {"DataDecalHitRect", "color:float3 granularity:enum position0:float2 position1:float2 projViewInvMatrix:mat4 uid:int64 viewType:enum"},
    {"DataDocument", "channels:array resolutionLog2:int2 selections:array stack:empty uid:int64"},
    {"DataEmitterBase", "uid:int64"},
    {"DataEmitterPhysics", "deltaTime:float time:float tweaks:array uid:int64 urlEmitter:string urlReceiver:string"},
    {"DataEmitterStroke", "aspectRatio:float aspectRatioJitter:float followPath:bool positionJitter:float pressure2Opacity:float pressure2Size:float rotation:float rotationJitter:float spacing:float tilt2AspectRatio:float uid:int64"},
    {"DataLayerBase", "enabled:bool label:string maskActions:empty maskInitial:enum perChannelBlending:array uid:int64"},
    {"DataLayerColor", "actions:empty enabled:bool label:string maskActions:empty maskInitial:enum perChannelBlending:array uid:int64"},
    {"DataLayerEffect", "actions:empty enabled:bool inputIdentifier:string label:string maskActions:empty maskInitial:enum perChannelBlending:array procedural:empty uid:int64"},
    {"DataLayerGroup", "enabled:bool label:string maskActions:empty maskInitial:enum perChannelBlending:array subStack:empty uid:int64"},
    {"DataLayerPaintBase", "actions:empty enabled:bool label:string maskActions:empty maskInitial:enum perChannelBlending:array uid:int64"},
    {"DataObjectBase", "uid:int64"},
    {"DataProcedural", "outputIdentifierAlpha:string outputs:array sourcesInputs:array tweaks:array uid:int64 urlToVrlRes:string"},
    {"DataProceduralIOBase", "colorSpace:enum identifier:string identifierAlpha:string"},
    {"DataProceduralInput", "channelType:enum colorSpace:enum identifier:string identifierAlpha:string"},
    {"DataProceduralInputsSource", "inputs:array source:empty uid:int64"},
    {"DataProceduralOutput", "channelTypes:bits32 colorSpace:enum identifier:string identifierAlpha:string"},
    {"DataSelectionNode", "actions:empty children:array maskInitial:enum uid:int64"},
    {"DataSourceBase", "channelTypes:bits32 opacity:float uid:int64"},
    {"DataSourceBitmap", "bitmap:empty channelTypes:bits32 opacity:float uid:int64"},
    {"DataSourceProcedural", "channelTypes:bits32 opacity:float procedural:empty strokeWires:bits32 uid:int64"},
    {"DataSourceUniform", "channelTypes:bits32 color:float3 opacity:float uid:int64"},
    {"DataStackActions", "items:array uid:int64"},
    {"DataStackLayers", "items:array uid:int64"},
    {"DataStroke", "points:array pressure:array projectionMatrix:mat4 randomSeed:bits32 tilt:array uid:int64 viewMatrix:mat4 viewType:enum"},
    {"DataStrokeKey", "position:float2 time:float type:enum"},
    {"DataTimelineKey", "type:enum value:float x:float"},
    {"DataTweakBase", "identifier:string uid:int64"},
    {"DataTweakBool", "identifier:string uid:int64 value:bool"},
    {"DataTweakFloat", "identifier:string uid:int64 value:float"},
    {"DataTweakFloat2", "identifier:string uid:int64 value:float2"},
    {"DataTweakFloat3", "identifier:string uid:int64 value:float3"},
    {"DataTweakFloat4", "identifier:string uid:int64 value:float4"},
    {"DataTweakInt", "identifier:string uid:int64 value:int32"},
    {"DataTweakInt2", "identifier:string uid:int64 value:int2"},
    {"DataTweakInt3", "identifier:string uid:int64 value:int3"},
    {"DataTweakInt4", "identifier:string uid:int64 value:int4"},
};
// clang-format on

DynamicValue defaultOfKind(std::string_view kind)
{
    if (kind == "float") return DynamicValue(0.0f);
    if (kind == "float2") return DynamicValue(Float2{});
    if (kind == "float3") return DynamicValue(Float3{});
    if (kind == "float4") return DynamicValue(Float4{});
    if (kind == "int32") return DynamicValue(std::int32_t(0));
    if (kind == "int2") return DynamicValue(Int2{});
    if (kind == "int3") return DynamicValue(Int3{});
    if (kind == "int4") return DynamicValue(Int4{});
    if (kind == "enum") return DynamicValue(EnumBase{});
    if (kind == "bool") return DynamicValue(false);
    if (kind == "bits32") return DynamicValue(std::uint32_t(0));
    if (kind == "int64") return DynamicValue(std::uint64_t(0));
    if (kind == "mat3") return DynamicValue(Matrix3{});
    if (kind == "mat4") return DynamicValue(Matrix4{});
    if (kind == "ref") return DynamicValue(DataWeakRefBase{});
    if (kind == "string") return DynamicValue(ByteArray());
    if (kind == "array") return DynamicValue::newArray();
    if (kind == "empty") return DynamicValue();
    throw DataException("Unknown member kind '%1%' in the version-0 paint-data schema", std::string(kind));
}

DynamicValue buildSchema()
{
    DynamicValue schema = DynamicValue::newDictionary();
    for (const SchemaRow& row : schemaRows) {
        DynamicValue entry = DynamicValue::newDictionary();
        std::istringstream words(row.members);
        for (std::string word; words >> word;) {
            const std::size_t colon = word.find(':');
            entry.member(std::string_view(word).substr(0, colon)) = defaultOfKind(std::string_view(word).substr(colon + 1));
        }
        schema.member(row.typeName) = std::move(entry);
    }
    return schema;
}

} // namespace

const DynamicValue& paintDataSchemaV0()
{
    thread_local const DynamicValue schema = buildSchema();
    return schema;
}

} // namespace Zdk
