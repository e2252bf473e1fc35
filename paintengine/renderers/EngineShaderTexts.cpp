#include "paintengine/renderers/EngineShaderTexts.h"

namespace Zdk::PaintEngine::ShaderTexts {
namespace {

#define ZDK_COMMON_PART                                                             \
    "#define ZDK_LOC_Position 0\n"                                                  \
    "#define ZDK_LOC_Normal 1\n"                                                    \
    "#define ZDK_LOC_Tangent 2\n"                                                   \
    "#define ZDK_LOC_Bitangent 3\n"                                                 \
    "#define ZDK_LOC_VertexColor 4\n"                                               \
    "#define ZDK_LOC_UV0 5\n"                                                       \
    "#define ZDK_LOC_UV1 6\n"                                                       \
    "#define ZDK_LOC_UV2 7\n"                                                       \
    "#define ZDK_LOC_UV3 8\n"                                                       \
    "#define ZDK_LOC_UV4 9\n"                                                       \
    "#define ZDK_LOC_UV5 10\n"                                                      \
    "#define ZDK_LOC_UV6 11\n"                                                      \
    "#define ZDK_LOC_UV7 12\n"                                                      \
    "#define ZDK_IN(type, name, loc) layout(location = loc) in type name\n"          \
    "#define ZDK_OUT(type, name, loc) layout(location = loc) out type name\n"        \
    "#define ZDK_SAMPLER(name) uniform sampler2D name\n"                            \
    "#define ZDK_SAMPLE(smp, uv) texture(smp, uv)\n"                                \
    "#define ZDK_SAMPLELOD(smp, uv, lod) textureLod(smp, uv, lod)\n"                \
    "#define ZDK_SAMPLEGRAD(smp, uv, dx, dy) textureGrad(smp, uv, dx, dy)\n"        \
    "vec3 hnormalize(vec4 v) { return v.xyz / v.w; }\n"

#define ZDK_GRAPHICS_HEADER                                       \
    "#version 330\n"                                              \
    "#extension GL_ARB_separate_shader_objects : require\n"       \
    "#extension GL_ARB_texture_gather : enable \n"                \
    "#extension GL_ARB_texture_query_lod : enable \n"             \
    "#define textureQueryLod textureQueryLOD\n"                   \
    "#define NYLPP_GLBACKEND 1\n"                                 \
    "#define ZDK_SL_330 1\n"

constexpr std::string_view computeText = "#version 430\n"
                                         "#extension GL_ARB_shader_image_load_store : require\n"
                                         "#define ZDK_SL_430 1\n"
                                         "#define NYLPP_GLBACKEND 1\n"
                                         "#define ZDK_SL_330 1\n" ZDK_COMMON_PART;

constexpr std::string_view vertexText =
    ZDK_GRAPHICS_HEADER ZDK_COMMON_PART
    "vec4 zdkSNormToClipDepth(vec4 p) { return p; }\n"
    "vec4 zdkUNormToClipDepth(vec4 p) { return vec4(p.xy, p.z * 2.0 - p.w, p.w); }\n"
    "vec4 zdkYUpToClipPos(vec4 p) { return p; }\n"
    "vec2 zdkYUpToClipPos(vec2 p) { return p; }\n"
    "#define ZDK_SL_WINDING_ORDER ccw\n"
    "void zdkSetOutPosition(vec4 p) { gl_Position = zdkSNormToClipDepth(zdkYUpToClipPos(p)); }\n"
    "void zdkSetOutPosition2D(vec2 p) { gl_Position = vec4(p, 0.0, 1.0); }\n";

constexpr std::string_view fragmentHeaderText = ZDK_GRAPHICS_HEADER ZDK_COMMON_PART;

constexpr std::string_view fragmentText =
    ZDK_GRAPHICS_HEADER ZDK_COMMON_PART
    "layout(location = 0) out vec4 ocolor0;\n"
    "#define ZDK_OUT_DUALBLEND(type, name, loc, idx) layout(location = loc, index = idx) out type name\n"
    "#define ZDK_FRAGCOLOR ocolor0\n";

#define ZDK_TILE_SOURCE_DECL(N)                                   \
    "#ifdef ZDK_SL_UV" #N "\n"                                    \
    "ZDK_OUT(vec2, vuv" #N ", ZDK_LOC_UV" #N ");\n"               \
    "uniform vec4 usrc" #N "postr;\n"                             \
    "uniform usampler2D usrc" #N "laysmp;\n"                      \
    "uniform ivec4 usrc" #N "layroi;\n"                           \
    "#endif\n"

#define ZDK_TILE_SOURCE_OUT(N, COMPONENT)                                                             \
    "#ifdef ZDK_SL_UV" #N "\n"                                                                        \
    "    vuv" #N " = zdkSLSourcePos(usrc" #N "laysmp, usrc" #N "layroi, ulaydesc1." COMPONENT            \
    ", blockPos, offset) * usrc" #N "postr.xy + usrc" #N "postr.zw;\n"                                \
    "#endif\n"

constexpr std::string_view tileVertexText =
    "uniform vec4 udstpostr;\n"
    "uniform vec4 udstroi;\n"
    "uniform ivec2 udstdflind;\n"
    "uniform usampler2D udstlaysmp;\n"
    "uniform ivec4 ulaydesc0;\n"
    "uniform vec4 ulaydesc1;\n" ZDK_TILE_SOURCE_DECL(0) ZDK_TILE_SOURCE_DECL(1) ZDK_TILE_SOURCE_DECL(2)
        ZDK_TILE_SOURCE_DECL(3)
    "#ifdef ZDK_SL_UVDST\n"
    "ZDK_OUT(vec2, vuvdst, ZDK_LOC_UV4);\n"
    "#endif\n"
    "vec2 zdkSLCodePos(uint code) { return vec2(float(code & 0xFFu), float((code >> 8) & 0x7Fu)); }\n"
    "vec2 zdkSLSourcePos(usampler2D laysmp, ivec4 roi, float blockSize, ivec2 blockPos, vec2 offset)\n"
    "{\n"
    "    if (blockSize != 0.0) {\n"
    "        uint code = 0u;\n"
    "        if (all(greaterThanEqual(ivec4(blockPos, -blockPos), roi)))\n"
    "            code = texelFetch(laysmp, blockPos - roi.xy, 0).r;\n"
    "        vec2 pos = zdkSLCodePos(code) + offset;\n"
    "        return (code & 0x8000u) != 0u ? pos * blockSize : pos;\n"
    "    }\n"
    "    return vec2(blockPos) + offset;\n"
    "}\n"
    "void main()\n"
    "{\n"
    "    int block = gl_VertexID / 6;\n"
    "    int corner = abs(gl_VertexID - block * 6 - 2);\n"
    "    int row = block / ulaydesc0.x;\n"
    "    ivec2 blockPos = ivec2(block - row * ulaydesc0.x, row) + ulaydesc0.zw;\n"
    "    vec2 offset = vec2(float(corner & 1), float((corner >> 1) & 1));\n"
    "    float depth = 0.0;\n"
    "    vec2 pos;\n"
    "    if (ulaydesc0.y != 0) {\n"
    "        uint code = texelFetch(udstlaysmp, blockPos, 0).r;\n"
    "        if ((code == 0u && block != udstdflind.x) || (code == 1u && block != udstdflind.y))\n"
    "            depth = 2.0;\n"
    "        pos = zdkSLCodePos(code);\n"
    "        if ((code & 0x8000u) != 0u) {\n"
    "            vec2 corner2 = vec2(blockPos) + offset;\n"
    "            vec4 d = udstroi - vec4(corner2, corner2);\n"
    "            offset += max(d.xy, vec2(0.0)) + min(d.zw, vec2(0.0));\n"
    "            pos = (pos + offset) * float(ulaydesc0.y);\n"
    "        } else {\n"
    "            pos += offset;\n"
    "        }\n"
    "    } else {\n"
    "        pos = vec2(blockPos) + offset;\n"
    "    }\n"
    "    vec2 clip = pos * udstpostr.xy + udstpostr.zw;\n"
    "#ifdef ZDK_SL_VFLIP\n"
    "    clip.y = -clip.y;\n"
    "#endif\n"
    "    zdkSetOutPosition(vec4(clip, depth, 1.0));\n" ZDK_TILE_SOURCE_OUT(0, "x") ZDK_TILE_SOURCE_OUT(1, "y")
        ZDK_TILE_SOURCE_OUT(2, "z") ZDK_TILE_SOURCE_OUT(3, "w")
    "#ifdef ZDK_SL_UVDST\n"
    "    vuvdst = vec2(blockPos) + offset;\n"
    "#endif\n"
    "}\n";

#define ZDK_FETCH_SOURCE(N)                                                       \
    "#ifdef ZDK_SL_SRC" #N "\n"                                                   \
    "ZDK_IN(vec2, vuv" #N ", ZDK_LOC_UV" #N ");\n"                                \
    "uniform sampler2D usrc" #N "smp;\n"                                          \
    "vec4 zdkSLFetchSrc" #N "() { return textureLod(usrc" #N "smp, vuv" #N ", 0.0); }\n" \
    "#elif !defined(ZDK_SL_SRC" #N "PERFRAG)\n"                                   \
    "vec4 zdkSLFetchSrc" #N "() { return vec4(0.0); }\n"                          \
    "#endif\n"

constexpr std::string_view fetchText = ZDK_FETCH_SOURCE(0) ZDK_FETCH_SOURCE(1) ZDK_FETCH_SOURCE(2) ZDK_FETCH_SOURCE(3);

#define ZDK_PERFRAG_SOURCE(N, COMPONENT)                                                                      \
    "#ifdef ZDK_SL_SRC" #N "PERFRAG\n"                                                                        \
    "uniform sampler2D usrc" #N "smp;\n"                                                                      \
    "uniform usampler2D usrc" #N "laysmp;\n"                                                                  \
    "uniform vec4 usrc" #N "uvtr;\n"                                                                          \
    "uniform vec4 usrc" #N "postr;\n"                                                                         \
    "uniform ivec4 usrc" #N "layroi;\n"                                                                       \
    "vec4 zdkSLFetchLayout" #N "(vec2 uv) { return zdkSLFetchLayout(usrc" #N "smp, usrc" #N "laysmp, usrc" #N \
    "uvtr, usrc" #N "postr, usrc" #N "layroi, ulaydesc1." COMPONENT ", uv); }\n"                               \
    "#endif\n"

constexpr std::string_view perFragmentText =
    "uniform vec4 ulaydesc1;\n"
    "vec4 zdkSLFetchLayout(sampler2D smp, usampler2D laysmp, vec4 uvtr, vec4 postr, ivec4 roi, float blockSize, vec2 uv)\n"
    "{\n"
    "    if (blockSize == 0.0)\n"
    "        return textureLod(smp, uv * postr.xy + postr.zw, 0.0);\n"
    "    vec2 b = uv * uvtr.xy + uvtr.zw;\n"
    "    ivec2 bp = ivec2(floor(b));\n"
    "    uint code = 0u;\n"
    "    if (all(greaterThanEqual(ivec4(bp, -bp), roi)))\n"
    "        code = texelFetch(laysmp, bp - roi.xy, 0).r;\n"
    "    vec2 slot = vec2(float(code & 0xFFu), float((code >> 8) & 0x7Fu));\n"
    "    vec2 pos = (code & 0x8000u) != 0u ? (slot + fract(b)) * blockSize : slot + vec2(0.5);\n"
    "    return textureLod(smp, pos * postr.xy + postr.zw, 0.0);\n"
    "}\n" ZDK_PERFRAG_SOURCE(0, "x") ZDK_PERFRAG_SOURCE(1, "y") ZDK_PERFRAG_SOURCE(2, "z") ZDK_PERFRAG_SOURCE(3, "w");

constexpr std::string_view copySourceMainText = "void main() { ZDK_FRAGCOLOR = zdkSLFetchSrc0(); }\n";

constexpr std::string_view fullscreenText =
    "ZDK_OUT(vec2, vuv0, ZDK_LOC_UV0);\n"
    "void main()\n"
    "{\n"
    "    vec2 uv = vec2(gl_VertexID == 2 ? 2.0 : 0.0, gl_VertexID == 1 ? 2.0 : 0.0);\n"
    "    zdkSetOutPosition2D(uv * 2.0 - 1.0);\n"
    "    vuv0 = uv;\n"
    "}\n";

constexpr std::string_view fullscreenTransformText =
    "ZDK_OUT(vec2, vuv0, ZDK_LOC_UV0);\n"
    "uniform vec4 uuvtr0;\n"
    "#ifdef ZDK_SL_UV1\n"
    "ZDK_OUT(vec2, vuv1, ZDK_LOC_UV1);\n"
    "uniform vec4 uuvtr1;\n"
    "#endif\n"
    "#ifdef ZDK_SL_UV2\n"
    "ZDK_OUT(vec2, vuv2, ZDK_LOC_UV2);\n"
    "uniform vec4 uuvtr2;\n"
    "#endif\n"
    "#ifdef ZDK_SL_UV3\n"
    "ZDK_OUT(vec2, vuv3, ZDK_LOC_UV3);\n"
    "uniform vec4 uuvtr3;\n"
    "#endif\n"
    "void main()\n"
    "{\n"
    "    vec2 uv = vec2(gl_VertexID == 2 ? 2.0 : 0.0, gl_VertexID == 1 ? 2.0 : 0.0);\n"
    "    zdkSetOutPosition2D(uv * 2.0 - 1.0);\n"
    "    vuv0 = uv * uuvtr0.xy + uuvtr0.zw;\n"
    "#ifdef ZDK_SL_UV1\n"
    "    vuv1 = uv * uuvtr1.xy + uuvtr1.zw;\n"
    "#endif\n"
    "#ifdef ZDK_SL_UV2\n"
    "    vuv2 = uv * uuvtr2.xy + uuvtr2.zw;\n"
    "#endif\n"
    "#ifdef ZDK_SL_UV3\n"
    "    vuv3 = uv * uuvtr3.xy + uuvtr3.zw;\n"
    "#endif\n"
    "}\n";

constexpr std::string_view uniformColorText = "uniform vec4 ucolor;\n"
                                              "void main() { ZDK_FRAGCOLOR = ucolor; }\n";
constexpr std::string_view copyText = "ZDK_IN(vec2, vuv0, ZDK_LOC_UV0);\n"
                                      "uniform sampler2D usrcsmp;\n"
                                      "void main() { ZDK_FRAGCOLOR = ZDK_SAMPLE(usrcsmp, vuv0); }\n";
constexpr std::string_view zeroText = "ZDK_IN(vec2, vuv0, ZDK_LOC_UV0);\n"
                                      "void main() { ZDK_FRAGCOLOR = vec4(0.0); }\n";
constexpr std::string_view premultiplyText = "ZDK_IN(vec2, vuv0, ZDK_LOC_UV0);\n"
                                             "uniform sampler2D usrcsmp;\n"
                                             "void main()\n"
                                             "{\n"
                                             "    vec4 c = ZDK_SAMPLE(usrcsmp, vuv0);\n"
                                             "#ifdef ZDK_SL_RG\n"
                                             "    ZDK_FRAGCOLOR = vec4(c.r * c.g, c.g, c.g, c.g);\n"
                                             "#else\n"
                                             "    ZDK_FRAGCOLOR = vec4(c.rgb * c.a, c.a);\n"
                                             "#endif\n"
                                             "}\n";

} // namespace

std::string_view computePreamble() { return computeText; }
std::string_view vertexPreamble() { return vertexText; }
std::string_view fragmentPreamble() { return fragmentText; }
std::string_view fragmentHeader() { return fragmentHeaderText; }
std::string_view tileVertexBody() { return tileVertexText; }
std::string_view sourceFetchBody() { return fetchText; }
std::string_view perFragmentFetchBody() { return perFragmentText; }
std::string_view copySourceMain() { return copySourceMainText; }
std::string_view fullscreenVertex() { return fullscreenText; }
std::string_view fullscreenVertexWithTransforms() { return fullscreenTransformText; }
std::string_view uniformColorMain() { return uniformColorText; }
std::string_view copyMain() { return copyText; }
std::string_view zeroMain() { return zeroText; }
std::string_view premultiplyMain() { return premultiplyText; }

std::string Pieces::joined() const
{
    std::string text;
    for (const NYLpp::SourcePiece& p : pieces_)
        text.append(p.text, p.length);
    return text;
}

} // namespace Zdk::PaintEngine::ShaderTexts
