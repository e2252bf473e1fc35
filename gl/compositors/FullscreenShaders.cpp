#include "gl/compositors/FullscreenShaders.h"

#include "gl/nylpp/ShaderSourceCache.h"
#include "gl/nylpp/Texture.h"

namespace Zdk::KxRenderer {

namespace {

#define ZDK_PRELUDE                                                                                         \
    "#version 330\n"                                                                                        \
    "#extension GL_ARB_separate_shader_objects : require\n"                                                 \
    "#extension GL_ARB_texture_gather : enable\n"                                                           \
    "#extension GL_ARB_texture_query_lod : enable\n"                                                        \
    "#define textureQueryLod textureQueryLOD\n"                                                             \
    "#define NYLPP_GLBACKEND 1\n"                                                                           \
    "#define ZDK_SL_330 1\n"                                                                                \
    "#define ZDK_LOC_Position 0\n"                                                                          \
    "#define ZDK_LOC_Normal 1\n"                                                                            \
    "#define ZDK_LOC_Tangent 2\n"                                                                           \
    "#define ZDK_LOC_Bitangent 3\n"                                                                         \
    "#define ZDK_LOC_VertexColor 4\n"                                                                       \
    "#define ZDK_LOC_UV0 5\n"                                                                               \
    "#define ZDK_LOC_UV1 6\n"                                                                               \
    "#define ZDK_LOC_UV2 7\n"                                                                               \
    "#define ZDK_LOC_UV3 8\n"                                                                               \
    "#define ZDK_LOC_UV4 9\n"                                                                               \
    "#define ZDK_LOC_UV5 10\n"                                                                              \
    "#define ZDK_LOC_UV6 11\n"                                                                              \
    "#define ZDK_LOC_UV7 12\n"                                                                              \
    "#define ZDK_IN(type, name, loc) layout(location = loc) in type name;\n"                                \
    "#define ZDK_OUT(type, name, loc) layout(location = loc) out type name;\n"                              \
    "#define ZDK_SAMPLER(name) uniform sampler2D name;\n"                                                   \
    "#define ZDK_SAMPLE(smp, uv) texture(smp, uv)\n"                                                        \
    "#define ZDK_SAMPLELOD(smp, uv, l) textureLod(smp, uv, l)\n"                                            \
    "#define ZDK_SAMPLEGRAD(smp, uv0, uv1, uv2) textureGrad(smp, uv0, uv1, uv2)\n"                          \
    "vec3 hnormalize(vec4 v) { return v.xyz / v.w; }\n"

#define ZDK_VERTEX_PRELUDE                                                                                  \
    ZDK_PRELUDE                                                                                             \
    "float zdkSNormToClipDepth(vec2 zw) { return zw.x; }\n"                                                 \
    "float zdkUNormToClipDepth(vec2 zw) { return zw.x * 2.0 - zw.y; }\n"                                    \
    "vec2 zdkYUpToClipPos(vec2 p) { return p; }\n"                                                          \
    "#define ZDK_SL_WINDING_ORDER ccw\n"                                                                    \
    "void zdkSetOutPosition(vec4 p) { gl_Position = vec4(zdkYUpToClipPos(p.xy), zdkSNormToClipDepth(p.zw), p.w); }\n" \
    "void zdkSetOutPosition2D(vec2 p) { gl_Position = vec4(p, 0.0, 1.0); }\n"

#define ZDK_FRAGMENT_PRELUDE                                                                                \
    ZDK_PRELUDE                                                                                             \
    "layout(location = 0) out vec4 ocolor0;\n"                                                              \
    "#define ZDK_OUT_DUALBLEND(type, name, loc, ind) layout(location = loc, index = ind) out type name;\n"   \
    "#define ZDK_FRAGCOLOR ocolor0\n"

constexpr std::string_view vertexPrelude = ZDK_VERTEX_PRELUDE;
constexpr std::string_view fragmentPrelude = ZDK_FRAGMENT_PRELUDE;

constexpr std::string_view fullscreenVertex = ZDK_VERTEX_PRELUDE R"(
// One triangle covering the viewport; vuv0 runs 0-1 across the visible part.
ZDK_OUT(vec2, vuv0, ZDK_LOC_UV0)
void main()
{
    vec2 uv0 = vec2(gl_VertexID == 2 ? 2.0 : 0.0, gl_VertexID == 1 ? 2.0 : 0.0);
    zdkSetOutPosition(vec4(uv0 * 2.0 - 1.0, 0.0, 1.0));
    vuv0 = uv0;
}
)";

constexpr std::string_view shadowMaskFragment = ZDK_FRAGMENT_PRELUDE R"(
ZDK_IN(vec2, vuv0, ZDK_LOC_UV0)
uniform mat4 invMVP;
uniform mat4 light_matrix;
uniform float light_intensity;
ZDK_SAMPLER(smSampler)
ZDK_SAMPLER(sceneZSampler)
ZDK_SAMPLER(sceneNormalWSampler)
uniform vec2 jitterSize;
uniform float bias;
uniform float slope_bias;
uniform float normal_shadowed;
uniform float normal_lit;

const vec2 poissonDisk16[16] = vec2[](
    vec2(-0.4533189, -0.6294175), vec2(-0.1542026, -0.2241766), vec2(0.1718622, -0.9659227),
    vec2(0.2211729, -0.4974285), vec2(-0.837589, -0.2789881), vec2(-0.4797264, 0.4121977),
    vec2(-0.820191, 0.130482), vec2(-0.05631956, 0.4875678), vec2(0.3594621, 0.3728169),
    vec2(0.5391185, -0.1119782), vec2(0.8762278, 0.1376082), vec2(0.794242, -0.5636698),
    vec2(-0.01129069, 0.9173142), vec2(0.7298388, 0.5407377), vec2(0.4340942, 0.8104209),
    vec2(-0.4268003, 0.8426173));

// Soft comparison of the shadow map with the depth p.z, offset in texels.
float textureShadowOffset(sampler2D sm, vec3 p, vec2 offset, float b)
{
    return smoothstep(p.z - 2.0 * b, p.z - b, texture(sm, p.xy + offset).r);
}

float smJitteredSmoothTest(vec4 point, vec3 n, sampler2D sm, mat4 lightMatrix)
{
    float slope = -(mat3(lightMatrix) * n).z;
    vec3 p = 0.5 * (lightMatrix * point).xyz + 0.5;
    float mask = 0.0;
    for (int i = 0; i < 4; ++i) {
        int index = int(mod(43758.5453123 * sin(dot(vec4(p, float(i)), vec4(113.0, 157.0, 270.0, 1.0))), 16.0));
        vec2 offset = jitterSize * poissonDisk16[index] * abs(slope);
        float b = bias + slope_bias / (0.1 + abs(slope));
        mask += textureShadowOffset(sm, p, offset, b);
    }
    float fading = smoothstep(normal_shadowed, normal_lit, slope);
    return fading * mask * 0.25;
}

void main()
{
    vec3 ndc = 2.0 * vec3(vuv0, texture(sceneZSampler, vuv0).r) - 1.0;
    vec4 nw = texture(sceneNormalWSampler, vuv0);
    float w = nw.w;
    vec4 point = invMVP * vec4(ndc * w, w);
    float result = smJitteredSmoothTest(point, nw.xyz, smSampler, light_matrix);
    ZDK_FRAGCOLOR = vec4(result * light_intensity, light_intensity, 0.0, 0.0);
}
)";

} // namespace

std::string_view vertexPreamble() { return vertexPrelude; }
std::string_view fragmentPreamble() { return fragmentPrelude; }
std::string_view fullscreenVertexShader() { return fullscreenVertex; }
std::string_view shadowMaskFragmentShader() { return shadowMaskFragment; }

FragmentPieces fragmentWithPreamble(NYLpp::SourcePiece body)
{
    return {{NYLpp::SourcePiece::literal(fragmentPrelude), body}};
}

} // namespace Zdk::KxRenderer
