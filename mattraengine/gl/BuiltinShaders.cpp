// GLSL texts of the built-in programs. Each program reads its parameters from
// one uniform block (block 0, binding point 0) whose member names the node
// renderers look up after linking; sampler names follow the same table.
#include "mattraengine/gl/Programs.h"

namespace mattra {
namespace {

#define MATTRA_GLSL_HEADER \
  "#version 330 core\n"     \
  "in vec2 uv;\n"           \
  "out vec4 color;\n"
// A channel selector of (0, 0, 0, 1) reads all four channels; any other reads
// the selected channel as grey.
#define MATTRA_GLSL_FETCH                                            \
  "vec4 fetch(sampler2D s, vec2 p, vec4 m) {\n"                      \
  "  vec4 t = texture(s, p);\n"                                      \
  "  if (m == vec4(0.0, 0.0, 0.0, 1.0)) return t;\n"                 \
  "  float v = dot(t, m);\n"                                         \
  "  return vec4(v, v, v, 1.0);\n"                                   \
  "}\n"

const char* const kVertexFullScreen =
    "#version 330 core\n"
    "out vec2 uv;\n"
    "void main() {\n"
    "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
    "  uv = p;\n"
    "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

const char* const kCopy = MATTRA_GLSL_HEADER
    "uniform sampler2D inp;\n"
    "void main() { color = texture(inp, uv); }\n";

const char* const kCopyChannels = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "layout(std140) uniform Params { vec4 in0m; mat3 in0tr; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  vec3 p = vec3(uv, 1.0) * in0tr;\n"
    "  vec4 t = texture(in0, p.xy);\n"
    "  if (in0m == vec4(0.0, 0.0, 0.0, 1.0)) { color = t; return; }\n"
    "  float v = dot(t, in0m);\n"
    "  color = vec4(v, v, v, v);\n"
    "}\n";

const char* const kChannelShuffle = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "uniform sampler2D in1;\n"
    "layout(std140) uniform Params { vec4 in0m; vec4 in1m; mat4 mux0; mat4 mux1; };\n"
    "void main() {\n"
    "  vec4 a = texture(in0, uv);\n"
    "  vec4 b = texture(in1, uv);\n"
    "  if (in0m != vec4(0.0, 0.0, 0.0, 1.0)) a = vec4(dot(a, in0m));\n"
    "  if (in1m != vec4(0.0, 0.0, 0.0, 1.0)) b = vec4(dot(b, in1m));\n"
    "  color = a * mux0 + b * mux1;\n"
    "}\n";

const char* const kConstantColorMix = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "layout(std140) uniform Params { vec4 in0m; vec4 f; float m; float b; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  vec4 t = fetch(in0, uv, in0m);\n"
    "  float grey = dot(t.rgb, f.rgb) + t.a * f.a;\n"
    "  vec4 mixed = vec4(grey, grey, grey, t.a);\n"
    "  color = mix(t, mixed, m * b);\n"
    "}\n";

const char* const kHslAdjust = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "layout(std140) uniform Params { vec4 in0m; vec4 hsls; };\n"
    MATTRA_GLSL_FETCH
    "vec3 rgb2hsl(vec3 c) {\n"
    "  float mx = max(c.r, max(c.g, c.b)), mn = min(c.r, min(c.g, c.b));\n"
    "  float l = (mx + mn) * 0.5, h = 0.0, s = 0.0, d = mx - mn;\n"
    "  if (d > 0.0) {\n"
    "    s = l > 0.5 ? d / (2.0 - mx - mn) : d / (mx + mn);\n"
    "    if (mx == c.r) h = (c.g - c.b) / d + (c.g < c.b ? 6.0 : 0.0);\n"
    "    else if (mx == c.g) h = (c.b - c.r) / d + 2.0;\n"
    "    else h = (c.r - c.g) / d + 4.0;\n"
    "    h /= 6.0;\n"
    "  }\n"
    "  return vec3(h, s, l);\n"
    "}\n"
    "float hue2rgb(float p, float q, float t) {\n"
    "  t = fract(t);\n"
    "  if (t < 1.0 / 6.0) return p + (q - p) * 6.0 * t;\n"
    "  if (t < 0.5) return q;\n"
    "  if (t < 2.0 / 3.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;\n"
    "  return p;\n"
    "}\n"
    "vec3 hsl2rgb(vec3 c) {\n"
    "  if (c.y <= 0.0) return vec3(c.z);\n"
    "  float q = c.z < 0.5 ? c.z * (1.0 + c.y) : c.z + c.y - c.z * c.y;\n"
    "  float p = 2.0 * c.z - q;\n"
    "  return vec3(hue2rgb(p, q, c.x + 1.0 / 3.0), hue2rgb(p, q, c.x), hue2rgb(p, q, c.x - 1.0 / 3.0));\n"
    "}\n"
    "void main() {\n"
    "  vec4 t = fetch(in0, uv, in0m);\n"
    "  vec3 hsl = rgb2hsl(clamp(t.rgb, 0.0, 1.0));\n"
    "  hsl.x = fract(hsl.x + hsls.x / 6.0);\n"
    "  hsl.y = clamp(hsl.y + hsls.y, 0.0, 1.0);\n"
    "  hsl.z = clamp(hsl.z + hsls.z, 0.0, 1.0);\n"
    "  color = vec4(hsl2rgb(hsl), t.a);\n"
    "}\n";

const char* const kLevels = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "layout(std140) uniform Params { vec4 in0m; vec4 lvil; vec4 lvim; vec4 lvir; vec4 lvol; vec4 lvoh; vec2 clamprng; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  vec4 t = fetch(in0, uv, in0m);\n"
    "  vec4 x = clamp((t - lvil) * lvir, clamprng.x, clamprng.y);\n"
    "  x = sign(x) * pow(abs(x), lvim);\n"
    "  color = mix(lvol, lvoh, x);\n"
    "}\n";

const char* const kNormalFromHeight = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "layout(std140) uniform Params { vec4 in0m; vec2 a; vec2 d; float input2alpha; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  float l = fetch(in0, uv - vec2(d.x, 0.0), in0m).r, r = fetch(in0, uv + vec2(d.x, 0.0), in0m).r;\n"
    "  float b = fetch(in0, uv - vec2(0.0, d.y), in0m).r, t = fetch(in0, uv + vec2(0.0, d.y), in0m).r;\n"
    "  vec3 n = normalize(vec3((l - r) * a.x, (b - t) * a.y, 1.0));\n"
    "  float h = fetch(in0, uv, in0m).r;\n"
    "  color = vec4(n * 0.5 + 0.5, input2alpha > 0.5 ? h : 1.0);\n"
    "}\n";

const char* const kOffsetWarp = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "uniform sampler2D in1;\n"
    "layout(std140) uniform Params { vec4 in0m; vec4 in1m; vec2 a; vec2 d; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  float l = fetch(in1, uv - vec2(d.x, 0.0), in1m).r, r = fetch(in1, uv + vec2(d.x, 0.0), in1m).r;\n"
    "  float b = fetch(in1, uv - vec2(0.0, d.y), in1m).r, t = fetch(in1, uv + vec2(0.0, d.y), in1m).r;\n"
    "  vec2 gradient = vec2(r - l, t - b) * 0.5;\n"
    "  color = fetch(in0, uv - gradient * a, in0m);\n"
    "}\n";

const char* const kDirectionalWarp = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "uniform sampler2D in1;\n"
    "layout(std140) uniform Params { vec4 in0m; vec4 in1m; vec2 a; float offs; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  float amount = fetch(in1, uv, in1m).r - offs;\n"
    "  color = fetch(in0, uv + a * amount, in0m);\n"
    "}\n";

const char* const kRelief = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "uniform sampler2D in1;\n"
    "layout(std140) uniform Params { vec4 in0m; vec4 in1m; vec2 a; vec2 d; vec4 shdw; vec4 hglt; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  float l = fetch(in1, uv - vec2(d.x, 0.0), in1m).r, r = fetch(in1, uv + vec2(d.x, 0.0), in1m).r;\n"
    "  float b = fetch(in1, uv - vec2(0.0, d.y), in1m).r, t = fetch(in1, uv + vec2(0.0, d.y), in1m).r;\n"
    "  float slope = dot(vec2(r - l, t - b), a);\n"
    "  vec4 c = fetch(in0, uv, in0m);\n"
    "  vec4 lit = slope > 0.0 ? mix(c, hglt, clamp(slope, 0.0, 1.0)) : c * mix(vec4(1.0), shdw, clamp(-slope, 0.0, 1.0));\n"
    "  color = vec4(lit.rgb, c.a);\n"
    "}\n";

const char* const kScaledKernel = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "layout(std140) uniform Params { vec4 in0m; vec2 a; vec2 d; float pt; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  vec2 step = d * max(a, vec2(0.0));\n"
    "  vec4 sum = vec4(0.0);\n"
    "  for (int y = -1; y <= 1; ++y)\n"
    "    for (int x = -1; x <= 1; ++x) sum += fetch(in0, uv + vec2(x, y) * step, in0m);\n"
    "  vec4 c = fetch(in0, uv, in0m);\n"
    "  color = pt > 0.5 ? c * 2.0 - sum / 9.0 : sum / 9.0;\n"
    "}\n";

const char* const kGradientMapByImage = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "uniform sampler2D in1;\n"
    "layout(std140) uniform Params { vec4 in0m; vec4 in1m; vec4 grm; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  float v = fetch(in0, uv, in0m).r;\n"
    "  vec2 p = vec2(v) * grm.xy + grm.zw;\n"
    "  color = fetch(in1, p, in1m);\n"
    "}\n";

const BuiltinProgramSource kPrograms[kBuiltinPrograms] = {
    /* 0 */ {{"inp"}, {}, kCopy},
    /* 1 */ {{"in0"}, {"in0m", "in0tr"}, kCopyChannels},
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    /* 15 */ {{"in0", "in1"}, {"in0m", "in1m", "mux0", "mux1"}, kChannelShuffle},
    {},
    /* 17 */ {{"in0", "in1"}, {"in0m", "in1m", "a", "offs"}, kDirectionalWarp},
    {}, {}, {}, {}, {}, {}, {},
    /* 25 */ {{"in0", "in1"}, {"in0m", "in1m", "grm"}, kGradientMapByImage},
    /* 26 */ {{"in0", "in1"}, {"in0m", "in1m", "a", "d", "shdw", "hglt"}, kRelief},
    {}, {},
    /* 29 */ {{"in0"}, {"in0m", "f", "m", "b"}, kConstantColorMix},
    /* 30 */ {{"in0"}, {"in0m", "hsls"}, kHslAdjust},
    /* 31 */ {{"in0"}, {"in0m", "lvil", "lvim", "lvir", "lvol", "lvoh", "clamprng"}, kLevels},
    {},
    /* 33 */ {{"in0"}, {"in0m", "a", "d", "input2alpha"}, kNormalFromHeight},
    /* 34 */ {{"in0"}, {"in0m", "a", "d", "pt"}, kScaledKernel},
    {}, {}, {}, {},
    /* 39 */ {{"in0", "in1"}, {"in0m", "in1m", "a", "d"}, kOffsetWarp},
};

}  // namespace

const BuiltinProgramSource* builtinProgramSource(uint32_t program) {
  if (program >= kBuiltinPrograms || !kPrograms[program].fragment)
    return nullptr;
  return &kPrograms[program];
}

const char* builtinVertexShader(uint32_t) { return kVertexFullScreen; }

}  // namespace mattra
