// Single upgrade steps on hand-built tree fragments: one table of cases, each
// a step, an input tree and the expected value at one place of the output.
#include "EncodingTestSupport.h"

#include "paintdata/serializer/PaintDataSchemaV0.h"
#include "paintdata/serializer/PaintDataSerializer.h"
#include "paintdata/serializer/UpgradeRules.h"

#include <cmath>
#include <functional>
#include <limits>
#include <variant>

using namespace Zdk;
using namespace Zdk::PaintData;
using namespace Zdk::PaintDataUpgrade;
using namespace Zdk::PaintData::Testing;

namespace {

using PathStep = std::variant<const char*, std::size_t>;
using Path = std::vector<PathStep>;
// The last path step "@type" reads a node's type name, "@size" an array's or node's size.
constexpr const char* typeOf = "@type";
constexpr const char* sizeOf = "@size";

DynamicValue fragment(const DynamicValue& root, const Path& path)
{
    const DynamicValue* value = &root;
    for (const PathStep& step : path) {
        if (const std::size_t* index = std::get_if<std::size_t>(&step)) {
            value = &value->element(*index);
        } else if (std::string_view(std::get<const char*>(step)) == typeOf) {
            return DynamicValue(value->typeName());
        } else if (std::string_view(std::get<const char*>(step)) == sizeOf) {
            return DynamicValue(static_cast<std::uint32_t>(value->size()));
        } else {
            const char* name = std::get<const char*>(step);
            if (!value->isNode() || !value->hasMember(name))
                return DynamicValue(ByteArray("<missing>"));
            value = &value->at(name);
        }
    }
    return *value;
}

DynamicValue N(std::string_view type, const Members& members = {})
{
    return makeNode(type, members);
}

DynamicValue array(std::initializer_list<DynamicValue> elements)
{
    DynamicValue list = DynamicValue::newArray();
    for (const DynamicValue& element : elements)
        list.append(element);
    return list;
}

DynamicValue v0(const char* typeName, const Members& changes = {})
{
    DynamicValue node = paintDataSchemaV0().at(typeName);
    node.setTypeName(typeName);
    for (const auto& [name, value] : changes)
        node.member(name) = value;
    return node;
}

DynamicValue text(const char* value)
{
    return DynamicValue(ByteArray(value));
}

DynamicValue blending(std::uint32_t mode, float opacity, std::uint32_t mask)
{
    return N("DataBlending", {{"blendingMode", enumValue(mode)}, {"opacity", opacity}, {"channelTypes", bits32(mask)}});
}

DynamicValue merged(std::uint32_t mode, float opacity, std::uint64_t mask)
{
    return N("DataBlending", {{"blendingMode", enumValue(mode)}, {"opacity", opacity}, {"channelTypes", mask}});
}

const DynamicValue missing = DynamicValue(ByteArray("<missing>"));
constexpr std::uint32_t all32 = 0xFFFFFFFF;

struct StepCase
{
    std::uint32_t step;
    const char* behaviour;
    std::function<DynamicValue()> input;
    Path path;
    std::function<DynamicValue()> expected;
};

void runStep(std::uint32_t step, DynamicValue& tree, DataSerializerUserData* userData = nullptr)
{
    PaintDataSerializer::instance().updaterFor(step)->update(tree, userData);
}

class PaintDataSerializerStepsTest : public GlobalRegistryTest
{
};

TEST_F(PaintDataSerializerStepsTest, StepsRewriteFragmentsAsExpected)
{
    const auto paintAction = [] { return v0("DataActionPaint"); };
    const auto stackOf = [](std::initializer_list<DynamicValue> items) {
        return N("DataStackActions", {{"items", array(items)}});
    };
    const auto fillBitmap = [](const char* url, Float4 background) {
        return v0("DataActionFillBitmap", {{"bitmap", v0("DataBitmap", {{"urlToBitmapRes", text(url)}})},
                                           {"backgroundColor", background}});
    };
    const auto tagged = [](const char* type, std::uint32_t tags) { return N(type, {{"tags", bits32(tags)}}); };
    const auto selectionStacks = [stackOf] {
        DynamicValue a = N("DataMaterialStack", {{"uid", std::uint64_t(1)},
                                                 {"selections", array({N("DataSelectionNode", {{"uid", std::uint64_t(10)},
                                                                                               {"children", array({N("DataSelectionNode", {{"uid", std::uint64_t(11)}})})}})})},
                                                 {"stack", stackOf({N("DataActionFill", {{"selection", DataWeakRefBase{10}}})})}});
        DynamicValue b = N("DataMaterialStack", {{"uid", std::uint64_t(2)},
                                                 {"selections", array({N("DataSelectionNode", {{"uid", std::uint64_t(57)}})})},
                                                 {"stack", stackOf({N("DataActionPaint", {{"selection", DataWeakRefBase{10}}}),
                                                                    N("DataActionFill", {{"selection", DataWeakRefBase{10}}})})}});
        return N("DataMaterial", {{"stacks", array({a, b})}});
    };
    const auto physicalFill = [](std::uint32_t projection, DynamicValue usePhysical, DynamicValue scaleMode) {
        DynamicValue t = N("Data2DTransformation", {{"scaleMode", scaleMode}});
        if (!usePhysical.isEmpty())
            t.member("usePhysicalSizeUV") = usePhysical;
        return N("DataActionFill", {{"projection", enumValue(projection)}, {"uvTransformation", t}});
    };
    const auto emitterWith = [](DynamicValue pressure) {
        DynamicValue emitter = N("DataEmitterStroke", {{"aspectRatio", 1.0f}});
        if (!pressure.isEmpty())
            emitter.member("pressure2Size") = pressure;
        return emitter;
    };

    const StepCase cases[] = {
        // Step 0: conformance, channel masks, bitmap fills, effect layers.
        {0, "decal mask of all but AO means every channel", [] { return N("DataActionDecal", {{"channelTypes", bits32(0x7FFFFF)}}); }, {"channelTypes"}, [] { return bits32(all32); }},
        {0, "decal mask of chosen channels stays", [] { return N("DataActionDecal", {{"channelTypes", bits32(5)}}); }, {"channelTypes"}, [] { return bits32(5); }},
        {0, "decal mask of another kind stays", [] { return N("DataActionDecal", {{"channelTypes", std::uint64_t(0x7FFFFF)}}); }, {"channelTypes"}, [] { return DynamicValue(std::uint64_t(0x7FFFFF)); }},
        {0, "missing decal mask takes the layout's zero", [] { return N("DataActionDecal"); }, {"channelTypes"}, [] { return bits32(0); }},
        {0, "paint action loses its stored mask to every channel", [] { return N("DataActionPaint", {{"channelTypes", bits32(5)}}); }, {"channelTypes"}, [] { return bits32(all32); }},
        {0, "conformance drops unknown members and keeps kinds", [] { return N("DataStroke", {{"randomSeed", 2.5f}, {"bogus", 1.0f}}); }, {}, [] { return v0("DataStroke", {{"randomSeed", 2.5f}}); }},
        {0, "timeline keys get no uid", [] { return N("DataTimelineKey"); }, {}, [] { return v0("DataTimelineKey"); }},
        {0, "uniform bitmap fill becomes a premultiplied uniform source",
         [&] { return stackOf({fillBitmap("", Float4{1, 0.5f, 0, 0.5f})}); }, {"items", std::size_t(0), "sources", std::size_t(0), "color"},
         [] { return DynamicValue(Float3{0.5f, 0.25f, 0}); }},
        {0, "bitmap fill with a URL becomes a bitmap source", [&] { return stackOf({fillBitmap("res", Float4{})}); },
         {"items", std::size_t(0), "sources", std::size_t(0)},
         [] { return v0("DataSourceBitmap", {{"bitmap", v0("DataBitmap", {{"urlToBitmapRes", text("res")}})}, {"opacity", 1.0f}}); }},
        {0, "bitmap fill without bitmap is not uniform", [&] { return stackOf({N("DataActionFillBitmap"), fillBitmap("", Float4{})}); },
         {"items", std::size_t(0), "sources", std::size_t(0), typeOf}, [] { return text("DataSourceBitmap"); }},
        {0, "a stack led by another action keeps its items", [&] { return stackOf({paintAction(), fillBitmap("", Float4{})}); },
         {"items", sizeOf}, [] { return bits32(2); }},
        {0, "effect layers are emptied in place", [] { return N("DataStackLayers", {{"items", array({N("DataLayerEffect"), N("DataLayerColor")})}}); },
         {"items", std::size_t(0)}, [] { return DynamicValue(); }},
        // Step 1.
        {1, "decal hits get duplication", [] { return N("DataDecalHitRect"); }, {"duplicateCount"}, [] { return bits32(0); }},
        {1, "decal actions do not", [] { return N("DataActionDecal"); }, {"duplicateCount"}, [] { return missing; }},
        // Steps 2 to 8.
        {3, "stencil without matrix becomes projection painting", [] { return N("DataActionStencil"); }, {typeOf}, [] { return text("DataActionPaintProj"); }},
        {3, "its projection matrix is empty", [] { return N("DataActionStencil"); }, {"projMatrix"}, [] { return DynamicValue(); }},
        {4, "existing tweak kept, the others appended", [] { return N("DataProcedural", {{"tweaks", array({N("DataTweakInt", {{"identifier", text("$time")}})})}}); },
         {"tweaks", sizeOf}, [] { return bits32(4); }},
        {4, "an identifier of another kind does not count", [] { return N("DataProcedural", {{"tweaks", array({N("DataTweakInt", {{"identifier", enumValue(0)}})})}}); },
         {"tweaks", sizeOf}, [] { return bits32(5); }},
        {5, "receiver tweaks lose their uid", [] { return N("DataEmitterPhysics", {{"tweaks", array({N("DataTweakFloat", {{"uid", std::uint64_t(3)}})})}}); },
         {"tweaksReceiver", std::size_t(0)}, [] { return N("DataTweakFloat"); }},
        {5, "emitter tweaks keep it", [] { return N("DataEmitterPhysics", {{"tweaks", array({N("DataTweakFloat", {{"uid", std::uint64_t(3)}})})}}); },
         {"tweaksEmitter", std::size_t(0), "uid"}, [] { return DynamicValue(std::uint64_t(3)); }},
        {6, "path-following brush keeps its rotation", [] { return N("DataBrush", {{"alignment", bits32(2)}, {"stampsEmitter", N("DataEmitterStroke", {{"rotation", 30.0f}})}}); },
         {"stampsEmitter", "rotation"}, [] { return DynamicValue(30.0f); }},
        {6, "an alignment stored as enumeration counts as absent", [] { return N("DataBrush", {{"alignment", enumValue(2)}, {"stampsEmitter", N("DataEmitterStroke", {{"rotation", 30.0f}})}}); },
         {"stampsEmitter", "rotation"}, [] { return DynamicValue(-30.0f); }},
        {8, "fill matrix gives UV placement", [] { return N("DataActionFill", {{"matrix", Matrix3{{-2, 0, 0, 0, 4, 0, 0, 0, 1}}}}); },
         {"uvPosition"}, [] { return DynamicValue(Float2{-0.25f, -0.375f}); }},
        {8, "fill without matrix gets an infinite offset", [] { return N("DataActionFill"); },
         {"uvPosition"}, [] { return DynamicValue(Float2{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()}); }},
        // Steps 9 to 16.
        {9, "layer types match from the start of the name only", [] { return N("XDataLayerColor"); }, {"perChannelBlending"}, [] { return missing; }},
        {10, "fills get 23 normal entries, AO not among them", [] { return N("DataActionFill"); }, {"perChannelBlending", sizeOf}, [] { return bits32(23); }},
        {11, "empty bitmap URL points at the ID map", [] { return N("DataActionFilterColorSelection", {{"sourceBitmap", N("DataBitmap", {{"urlToBitmapRes", text("")}})}}); },
         {"sourceBitmap", "urlToBitmapRes"}, [] { return text("resourcealias:ID"); }},
        {11, "a missing URL stays without value", [] { return N("DataActionFilterColorSelection"); }, {"sourceBitmap", "urlToBitmapRes"}, [] { return DynamicValue(); }},
        {13, "the first material's coordinate system moves to the document",
         [] { return N("DataDocument", {{"materials", array({N("DataMaterial", {{"normalMapSyscoord", enumValue(1)}}), N("DataMaterial", {{"normalMapSyscoord", enumValue(0)}})})}}); },
         {"normalMapSyscoord"}, [] { return enumValue(1); }},
        {13, "tool-preset roots are left alone", [] { return N("DataBrush"); }, {"tangentSpaceMode"}, [] { return missing; }},
        {14, "unequal UV scale is not locked", [] { return N("DataActionFill", {{"uvScale", Float2{2, 1}}}); }, {"GUIUvScaleRatioLocked"}, [] { return DynamicValue(false); }},
        {14, "a missing UV scale is", [] { return N("DataActionFill"); }, {"GUIUvScaleRatioLocked"}, [] { return DynamicValue(true); }},
        {15, "compare filters keep their label", [] { return N("DataActionFilterCompareOp", {{"label", text("x")}}); }, {"label"}, [] { return text("x"); }},
        // Steps 17 to 27.
        {17, "trailing post-effects stay after the group, untagged",
         [&] { return stackOf({tagged("DataActionPaint", 0), tagged("DataActionPaint", 1), tagged("DataActionPaint", 3)}); },
         {"items", std::size_t(2), "tags"}, [] { return bits32(2); }},
        {17, "the others move into the group", [&] { return stackOf({tagged("DataActionPaint", 0), tagged("DataActionPaint", 1)}); },
         {"items", std::size_t(0), "subStack", "items", sizeOf}, [] { return bits32(1); }},
        {17, "a leading plain fill stays ungrouped", [&] { return stackOf({tagged("DataActionFill", 0), tagged("DataActionPaint", 0)}); },
         {"items", std::size_t(0), typeOf}, [] { return text("DataActionFill"); }},
        {17, "a layer's own stack paints every channel", [&] { return N("DataLayerColor", {{"actions", stackOf({})}}); },
         {"actions", "items", std::size_t(0), "channelTypes"}, [] { return bits32(all32); }},
        {17, "a mask stack paints none", [&] { return N("DataLayerColor", {{"maskActions", stackOf({})}}); },
         {"maskActions", "items", std::size_t(0), "channelTypes"}, [] { return bits32(0); }},
        {17, "a group's sub-stack is not grouped again", [&] { return N("DataActionGroup", {{"subStack", stackOf({paintAction()})}}); },
         {"subStack", "items", std::size_t(0), typeOf}, [] { return text("DataActionPaint"); }},
        {19, "a default user name is forgotten", [] { return N("DataChannel", {{"type", enumValue(0x4000)}, {"userName", text("User0")}}); }, {"userName"}, [] { return text(""); }},
        {19, "another letter case is kept", [] { return N("DataChannel", {{"type", enumValue(0x4000)}, {"userName", text("user0")}}); }, {"userName"}, [] { return text("user0"); }},
        {19, "non-user channels lose any name", [] { return N("DataChannel", {{"type", enumValue(0x1)}, {"userName", text("Mine")}}); }, {"userName"}, [] { return text(""); }},
        {21, "a material without selections gives its stack an empty one", [] { return N("DataMaterial", {{"channels", array({})}}); },
         {"stacks", std::size_t(0), "selections"}, [] { return DynamicValue(); }},
        {26, "diffuse and specular level entries are appended", [] { return N("DataLayerGroup", {{"perChannelBlending", array({blending(2, 1, 0x1000000)})}}); },
         {"perChannelBlending", std::size_t(1), "channelTypes"}, [] { return bits32(0x1000000); }},
        // Step 28.
        {28, "a shared selection is copied into the referring stack with fresh uids", selectionStacks,
         {"stacks", std::size_t(1), "selections", std::size_t(1)},
         [] { return N("DataSelectionNode", {{"uid", std::uint64_t(58)}, {"children", array({N("DataSelectionNode", {{"uid", std::uint64_t(59)}})})}}); }},
        {28, "the referring actions share the copy", selectionStacks, {"stacks", std::size_t(1), "stack", "items", std::size_t(1), "selection"},
         [] { return DynamicValue(DataWeakRefBase{58}); }},
        {28, "the owner's actions keep the original", selectionStacks, {"stacks", std::size_t(0), "stack", "items", std::size_t(0), "selection"},
         [] { return DynamicValue(DataWeakRefBase{10}); }},
        // Steps 29 to 48.
        {30, "a brush without opacity jitter gets an empty flow jitter", [] { return N("DataBrush", {{"opacity", 0.5f}}); }, {"flowJitter"}, [] { return DynamicValue(); }},
        {30, "and loses its opacity", [] { return N("DataBrush", {{"opacity", 0.5f}}); }, {"opacity"}, [] { return missing; }},
        {30, "fills keep their opacity", [] { return N("DataActionFill", {{"opacity", 0.5f}}); }, {"opacity"}, [] { return DynamicValue(0.5f); }},
        {33, "a missing gamma leaves an empty member in the levels", [] { return N("DataActionFilterLevels"); }, {"levels", "gamma"}, [] { return DynamicValue(); }},
        {33, "the filter keeps only the levels", [] { return N("DataActionFilterLevels", {{"gamma", Float3{1, 1, 1}}}); }, {sizeOf}, [] { return bits32(1); }},
        {41, "an existing pivot is replaced", [] { return N("Data2DTransformation", {{"GUIPivot", Float2{0, 0}}}); }, {"GUIPivot"}, [] { return DynamicValue(Float2{0.5f, 0.5f}); }},
        {42, "an empty list gets all 32 channels", [] { return N("DataActionGroup", {{"perChannelBlending", array({})}}); }, {"perChannelBlending", sizeOf}, [] { return bits32(32); }},
        {42, "covered channels are not repeated", [] { return N("DataActionFill", {{"perChannelBlending", array({blending(2, 1, 0x3FFFFFF)})}}); }, {"perChannelBlending", sizeOf}, [] { return bits32(7); }},
        {42, "a mask of another kind covers nothing", [] { return N("DataLayerColor", {{"perChannelBlending", array({N("DataBlending", {{"channelTypes", DynamicValue(true)}})})}}); }, {"perChannelBlending", sizeOf}, [] { return bits32(33); }},
        {44, "only a document root gets the UV-tile default", [] { return N("DataMaterial"); }, {"useUVTilesDefault"}, [] { return missing; }},
        {46, "a missing addressing clamps", [] { return N("DataActionFill"); }, {"uvSamplingWrap"}, [] { return enumValue(0); }},
        {46, "the first transformation is kept", [] { return N("DataActionFill", {{"uvTransformation", N("Data2DTransformation", {{"rotation", 2.0f}})}}); },
         {"uvTransformation0", "rotation"}, [] { return DynamicValue(2.0f); }},
        {47, "old identity becomes planar with depth culling", [] { return N("DataActionFill", {{"projection", enumValue(6)}}); }, {"depthCulling"}, [] { return DynamicValue(true); }},
        {47, "old grid becomes identity", [] { return N("DataActionFill", {{"projection", enumValue(7)}}); }, {"projection"}, [] { return enumValue(6); }},
        {48, "a missing side hardness is copied empty", [] { return N("DataActionFill"); }, {"depthCullingHardness"}, [] { return DynamicValue(); }},
        // Steps 49 to 58.
        {51, "generator fills use the identity projection", [] { return N("DataActionFill", {{"tags", bits32(5)}, {"projection", enumValue(1)}}); }, {"projection"}, [] { return enumValue(6); }},
        {51, "other fills keep theirs", [] { return N("DataActionFill", {{"tags", bits32(3)}, {"projection", enumValue(1)}}); }, {"projection"}, [] { return enumValue(1); }},
        {53, "a pressure curve becomes a minimum", [&] { return emitterWith(0.3f); }, {"pressureSizeMinimum"}, [] { return DynamicValue(0.7f); }},
        {53, "no curve gives the default minimum", [&] { return emitterWith(DynamicValue()); }, {"pressureSizeMinimum"}, [] { return DynamicValue(0.2f); }},
        {53, "a negative curve is off", [&] { return emitterWith(-1.0f); }, {"pressureSizeEnabled"}, [] { return DynamicValue(false); }},
        {53, "aspect-ratio settings are dropped", [&] { return emitterWith(0.3f); }, {"aspectRatio"}, [] { return missing; }},
        {56, "UV tiles by default give the UV-tile workflow", [] { return N("DataDocument", {{"useUVTilesDefault", true}}); }, {"projectWorkflow"}, [] { return enumValue(2); }},
        {56, "no project gives the default workflow", [] { return N("DataDocument", {{"useUVTilesDefault", false}}); }, {"projectWorkflow"}, [] { return enumValue(0); }},
        {57, "the UV-tile mask switch carries over", [] { return N("DataLayerColor", {{"enabledUVTileMask", true}}); }, {"enabledGeometryMask"}, [] { return DynamicValue(true); }},
        // Step 59.
        {59, "default entries are dropped",
         [] { return N("DataLayerColor", {{"perChannelBlending", array({blending(2, 1, 0x1), blending(2, 1, 0x80), blending(4, 0.5f, 0x2)})}}); },
         {"perChannelBlending"}, [] { return array({merged(4, 0.5f, 0x2)}); }},
        {59, "non-default modes and opacities of default channels stay",
         [] { return N("DataLayerColor", {{"perChannelBlending", array({blending(10, 1, 0x2), blending(2, 1, 0x2), blending(27, 0.99f, 0x400000), blending(4, 1, 0x800000)})}}); },
         {"perChannelBlending"}, [] { return array({merged(2, 1, 0x2), merged(27, 0.99f, 0x400000)}); }},
        {59, "equal mode and opacity merge, claimed channels are not repeated, result sorted",
         [] { return N("DataActionGroup", {{"perChannelBlending", array({blending(10, 0.5f, 0x20), blending(4, 0.5f, 0x1), blending(2, 0.5f, 0x3), blending(4, 0.5f, 0x10)})}}); },
         {"perChannelBlending"}, [] { return array({merged(2, 0.5f, 0x2), merged(4, 0.5f, 0x11), merged(10, 0.5f, 0x20)}); }},
        {59, "a node without channels of its own keeps its first entry alone",
         [] { return N("DataActionFill", {{"channelTypes", bits32(0)}, {"perChannelBlending", array({blending(2, 1, all32), blending(4, 0.5f, 0x1)})}}); },
         {"perChannelBlending"}, [] { return array({merged(2, 1, 0xFFFFFFFF)}); }},
        {59, "every channel stays every channel in 64 bits", [] { return N("DataActionPaint", {{"channelTypes", bits32(all32)}}); }, {"channelTypes"}, [] { return DynamicValue(~std::uint64_t(0)); }},
        {59, "compare filters widen before the action rule", [] { return N("DataActionFilterCompareOp", {{"channelTypes", bits32(5)}}); }, {"channelTypes"}, [] { return DynamicValue(std::uint64_t(0)); }},
        {59, "channel types become 64-bit enumerations", [] { return N("DataChannel"); }, {"type"}, [] { return DynamicValue(EnumBase64{0}); }},
        // Steps 60 to 69.
        {61, "bitmaps get OCIO and Zub colour spaces", [] { return N("DataBitmap", {{"colorSpaceOCIO", text("x")}}); }, {"colorSpaceOCIO"}, [] { return text(""); }},
        {64, "an existing grid is kept", [] { return N("DataActionFill", {{"dddGrid", N("DataGridDeformation", {{"gridSize", Int2{4, 4}}})}}); }, {"dddGrid", "gridSize"}, [] { return DynamicValue(Int2{4, 4}); }},
        {64, "an empty slot gets nine vertices", [] { return N("DataActionFill"); }, {"dddGrid", "vertices", sizeOf}, [] { return bits32(9); }},
        {64, "the centre vertex has all tangents", [] { return N("DataActionFill"); }, {"dddGrid", "vertices", std::size_t(4), "tangentColumnPrev"}, [] { return DynamicValue(Float3{-(2.0f / 3.0f) * 0.5f, 0, 0}); }},
        {64, "the last vertex has none outwards", [] { return N("DataActionFill"); }, {"dddGrid", "vertices", std::size_t(8), "tangentRowNext"}, [] { return DynamicValue(Float3{}); }},
        {65, "auto-detection replaces the file-name switch", [] { return N("DataColorManagementOCIO", {{"colorSpaceFromFilename", false}}); }, {"autoDetectMethod"}, [] { return enumValue(1); }},
        {68, "scale becomes scale factors", [] { return N("DataActionFill", {{"uvTransformation0", N("Data2DTransformation", {{"scale", Float2{2, 3}}})}}); },
         {"uvTransformation0"}, [] { return N("Data2DTransformation", {{"scaleFactors", Float2{2, 3}}, {"scaleMode", enumValue(0)}, {"scalePhysicalSize", Float2{10, 10}}}); }},
        {69, "bitmap colour spaces move into an override",
         [] { return N("DataBitmap", {{"colorSpace", enumValue(2)}, {"colorSpaceOCIO", text("s")}, {"colorSpaceZub", text("")}}); },
         {}, [] { return N("DataBitmap", {{"colorSpaceOverride", N("DataColorSpaceOverride", {{"main", enumValue(0)}, {"workflowLegacy", enumValue(2)}, {"workflowOCIO", text("s")}, {"workflowZub", text("")}})}}); }},
        {69, "only the first procedural input remains, upgraded",
         [] { return N("DataProceduralInputsSource", {{"inputs", array({N("DataProceduralInput", {{"colorSpace", enumValue(3)}}), N("DataProceduralInput")})}}); },
         {"input", "workflowLegacy"}, [] { return enumValue(3); }},
        {69, "an empty input list gives a neutral input", [] { return N("DataProceduralInputsSource", {{"inputs", array({})}}); },
         {"input", "channelType"}, [] { return enumValue(0); }},
        // Steps 70 to 77.
        {70, "a group's stack is replaced by an empty one", [&] { return N("DataLayerGroup", {{"actions", stackOf({paintAction()})}}); }, {"actions", "items", sizeOf}, [] { return bits32(0); }},
        {72, "procedural filters blend all channels by replacement", [] { return N("DataActionFilterProcedural", {{"perChannelBlending", array({blending(2, 1, 1), blending(4, 1, 2)})}}); },
         {"perChannelBlending"}, [] { return array({N("DataBlending", {{"channelTypes", ~std::uint64_t(0)}, {"blendingMode", enumValue(1)}, {"opacity", 1.0f}})}); }},
        {72, "a fill without first transformation gets an empty one", [] { return N("DataActionFill"); }, {"uvTransformation"}, [] { return DynamicValue(); }},
        {73, "physical size keeps the scale mode", [&] { return physicalFill(0, true, enumValue(2)); }, {"uvTransformation", "scaleMode"}, [] { return enumValue(2); }},
        {73, "no physical size resets it", [&] { return physicalFill(0, DynamicValue(), enumValue(2)); }, {"uvTransformation", "scaleMode"}, [] { return enumValue(0); }},
        {73, "the switch goes away", [&] { return physicalFill(1, false, enumValue(2)); }, {"uvTransformation", "usePhysicalSizeUV"}, [] { return missing; }},
        {75, "UV projection with a physical scale mode is bounded", [&] { return physicalFill(0, DynamicValue(), enumValue(1)); },
         {"uvTransformation", "physicalSizeBoundedByScaleFactors"}, [] { return DynamicValue(true); }},
        {75, "UV projection with factors is not", [&] { return physicalFill(0, DynamicValue(), enumValue(0)); },
         {"uvTransformation", "physicalSizeBoundedByScaleFactors"}, [] { return DynamicValue(false); }},
        {75, "other projections are not", [&] { return physicalFill(1, DynamicValue(), enumValue(2)); },
         {"uvTransformation", "physicalSizeBoundedByScaleFactors"}, [] { return DynamicValue(false); }},
        {76, "fills get no 3D strokes", [] { return N("DataActionFill"); }, {"strokes3D"}, [] { return missing; }},
        {77, "3D stroke key types shift by one", [] { return N("DataStroke3DKey", {{"type", std::int32_t(3)}}); }, {"type"}, [] { return DynamicValue(std::int32_t(4)); }},
        {77, "a key type of another kind counts as zero", [] { return N("DataStroke3DKey", {{"type", enumValue(3)}}); }, {"type"}, [] { return DynamicValue(std::int32_t(1)); }},
    };

    for (const StepCase& c : cases) {
        DynamicValue tree = c.input();
        runStep(c.step, tree);
        EXPECT_EQ(fragment(tree, c.path), c.expected()) << "step " << c.step << ": " << c.behaviour;
    }
}

TEST_F(PaintDataSerializerStepsTest, BaseNormalLayerGoesInFrontOfTheFormerLayers)
{
    const auto material = [](const char* url) {
        return N("DataMaterial", {{"normalMapBitmap", N("DataBitmap", {{"urlToBitmapRes", DynamicValue(ByteArray(url))}})},
                                  {"channels", array({N("DataChannel", {{"type", enumValue(0x400000)}}), N("DataChannel", {{"type", enumValue(0x400000)}})})},
                                  {"stack", N("DataStackLayers", {{"items", array({N("DataLayerColor"), N("DataLayerGroup")})}})}});
    };
    DynamicValue document = N("DataDocument", {{"normalMapSyscoord", enumValue(1)}, {"materials", array({material("normal.png"), material("")})}});
    runStep(16, document);

    const DynamicValue& items = document.at("materials").element(0).at("stack").at("items");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.element(0).at("label"), DynamicValue(ByteArray("Base Normal")));
    EXPECT_EQ(items.element(0).at("perChannelBlending").size(), 24u);
    const DynamicValue& fill = items.element(0).at("actions").at("items").element(0);
    EXPECT_EQ(fill.at("perChannelBlending").size(), 24u) << "the new fill gets no extra AO entry";
    EXPECT_EQ(fill.at("sources").element(0).at("bitmap").at("colorSpace"), enumValue(6));
    const DynamicValue& grouped = items.element(1).at("subStack").at("items");
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_EQ(grouped.element(0).typeName(), "DataLayerColor");
    EXPECT_EQ(grouped.element(0).at("perChannelBlending").size(), 1u) << "former layers get the AO entry";

    EXPECT_EQ(document.at("materials").element(1).at("stack").at("items").size(), 2u) << "no URL, no restructure";
}

TEST_F(PaintDataSerializerStepsTest, BuiltInTweaksAreOfferedOnce)
{
    DynamicValue procedural = N("DataProcedural", {{"tweaks", array({})}});
    runStep(4, procedural);
    const DynamicValue once = procedural;
    runStep(4, procedural);
    EXPECT_EQ(procedural, once);
    EXPECT_EQ(procedural.at("tweaks").size(), 4u);
}

TEST_F(PaintDataSerializerStepsTest, ProceduralSeedsDifferPerSourceAndRepeatPerDocument)
{
    const auto document = [] {
        return array({N("DataSourceProcedural"), N("DataSourceProcedural"), N("DataSourceProcedural", {{"opacity", 0.5f}})});
    };
    DynamicValue first = document();
    DynamicValue again = document();
    runStep(54, first);
    runStep(54, again);
    EXPECT_EQ(first, again);
    const auto seed = [&](std::size_t i) { return first.element(i).at("randomDrawsSeed"); };
    EXPECT_NE(seed(0), seed(1));
    EXPECT_NE(seed(1), seed(2));
}

} // namespace
