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
    "  vec3 p = in0tr * vec3(uv, 1.0);\n"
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
    "  if (lvim != vec4(1.0)) x = sign(x) * pow(abs(x), lvim);\n"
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

const char* const kMaskFromInput = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "layout(std140) uniform Params { vec4 in0m; };\n"
    MATTRA_GLSL_FETCH
    "void main() { color = vec4(fetch(in0, uv, in0m).r); }\n";

const char* const kMaskConstant = MATTRA_GLSL_HEADER
    "layout(std140) uniform Params { vec4 col0; };\n"
    "void main() { color = col0; }\n";

// Blend programs: in0 is the background, in1 the foreground, in2 the mask.
// flags0 = (opacity, use mask, composite by the foreground's alpha, switch).
#define MATTRA_GLSL_BLEND_HEAD                                                    \
  MATTRA_GLSL_HEADER                                                              \
  "uniform sampler2D in0;\nuniform sampler2D in1;\nuniform sampler2D in2;\n"      \
  MATTRA_GLSL_FETCH
#define MATTRA_GLSL_BLEND_MAIN(AMOUNT)                                            \
  "void main() {\n"                                                               \
  "  vec4 bg = fetch(in0, uv, in0m), fg = fetch(in1, uv, in1m);\n"                \
  "  float amount = " AMOUNT ";\n"                                                 \
  "  vec4 blended = blend(bg, fg);\n"                                             \
  "  if (flags0.z > 0.5) {\n"                                                     \
  "    float a = amount * fg.a;\n"                                                \
  "    color = vec4(mix(bg.rgb, blended.rgb, a), bg.a + a * (1.0 - bg.a));\n"      \
  "  } else {\n"                                                                  \
  "    color = mix(bg, blended, amount);\n"                                       \
  "  }\n"                                                                         \
  "}\n"
#define MATTRA_GLSL_BLEND_TAIL MATTRA_GLSL_BLEND_MAIN("flags0.x * (flags0.y > 0.5 ? fetch(in2, uv, in2m).r : 1.0)")
// Without a mask the pass never reads in2.
#define MATTRA_GLSL_BLEND_TAIL_UNMASKED MATTRA_GLSL_BLEND_MAIN("flags0.x")

#define MATTRA_BLENDCOPY_BODY \
    "layout(std140) uniform Params { vec4 in0m; vec4 in1m; vec4 in2m; vec4 flags0; vec4 flags1; };\n" \
    "vec4 blend(vec4 bg, vec4 fg) { return fg; }\n"
const char* const kBlendCopy = MATTRA_GLSL_BLEND_HEAD MATTRA_BLENDCOPY_BODY MATTRA_GLSL_BLEND_TAIL;
const char* const kBlendCopyUnmasked = MATTRA_GLSL_BLEND_HEAD MATTRA_BLENDCOPY_BODY MATTRA_GLSL_BLEND_TAIL_UNMASKED;

#define MATTRA_BLENDLINEAR_BODY \
    "layout(std140) uniform Params { vec4 in0m; vec4 in1m; vec4 in2m; vec4 flags0; vec4 flags1; };\n" \
    "vec4 blend(vec4 bg, vec4 fg) {\n" \
    "  vec4 c = flags1.x * fg + flags1.y * bg + flags1.z * fg * bg + flags1.w;\n" \
    "  return vec4(c.rgb, fg.a);\n" \
    "}\n"
const char* const kBlendLinear = MATTRA_GLSL_BLEND_HEAD MATTRA_BLENDLINEAR_BODY MATTRA_GLSL_BLEND_TAIL;
const char* const kBlendLinearUnmasked = MATTRA_GLSL_BLEND_HEAD MATTRA_BLENDLINEAR_BODY MATTRA_GLSL_BLEND_TAIL_UNMASKED;

#define MATTRA_BLENDEXTREME_BODY \
    "layout(std140) uniform Params { vec4 in0m; vec4 in1m; vec4 in2m; vec4 flags0; vec4 flags1; };\n" \
    "vec4 blend(vec4 bg, vec4 fg) { return vec4(flags1.x * max(flags1.x * fg.rgb, flags1.x * bg.rgb), fg.a); }\n"
const char* const kBlendExtreme = MATTRA_GLSL_BLEND_HEAD MATTRA_BLENDEXTREME_BODY MATTRA_GLSL_BLEND_TAIL;
const char* const kBlendExtremeUnmasked = MATTRA_GLSL_BLEND_HEAD MATTRA_BLENDEXTREME_BODY MATTRA_GLSL_BLEND_TAIL_UNMASKED;

#define MATTRA_BLENDDIVIDE_BODY \
    "layout(std140) uniform Params { vec4 in0m; vec4 in1m; vec4 in2m; vec4 flags0; };\n" \
    "vec4 blend(vec4 bg, vec4 fg) { return vec4(bg.rgb / max(fg.rgb, vec3(1.0 / 65536.0)), fg.a); }\n"
const char* const kBlendDivide = MATTRA_GLSL_BLEND_HEAD MATTRA_BLENDDIVIDE_BODY MATTRA_GLSL_BLEND_TAIL;
const char* const kBlendDivideUnmasked = MATTRA_GLSL_BLEND_HEAD MATTRA_BLENDDIVIDE_BODY MATTRA_GLSL_BLEND_TAIL_UNMASKED;

#define MATTRA_BLENDOVERLAY_BODY \
    "layout(std140) uniform Params { vec4 in0m; vec4 in1m; vec4 in2m; vec4 flags0; };\n" \
    "vec4 blend(vec4 bg, vec4 fg) {\n" \
    "  vec3 low = 2.0 * bg.rgb * fg.rgb, high = 1.0 - 2.0 * (1.0 - bg.rgb) * (1.0 - fg.rgb);\n" \
    "  return vec4(mix(low, high, step(0.5, bg.rgb)), fg.a);\n" \
    "}\n"
const char* const kBlendOverlay = MATTRA_GLSL_BLEND_HEAD MATTRA_BLENDOVERLAY_BODY MATTRA_GLSL_BLEND_TAIL;
const char* const kBlendOverlayUnmasked = MATTRA_GLSL_BLEND_HEAD MATTRA_BLENDOVERLAY_BODY MATTRA_GLSL_BLEND_TAIL_UNMASKED;

#define MATTRA_BLENDDIFFERENCE_BODY \
    "layout(std140) uniform Params { vec4 in0m; vec4 in1m; vec4 in2m; vec4 flags0; };\n" \
    "vec4 blend(vec4 bg, vec4 fg) { return vec4(abs(bg.rgb - fg.rgb), fg.a); }\n"
const char* const kBlendDifference = MATTRA_GLSL_BLEND_HEAD MATTRA_BLENDDIFFERENCE_BODY MATTRA_GLSL_BLEND_TAIL;
const char* const kBlendDifferenceUnmasked = MATTRA_GLSL_BLEND_HEAD MATTRA_BLENDDIFFERENCE_BODY MATTRA_GLSL_BLEND_TAIL_UNMASKED;

// The separate alpha pass: colour from the main result (in3), alpha blended.
const char* const kBlendAlpha = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\nuniform sampler2D in1;\nuniform sampler2D in2;\nuniform sampler2D in3;\n"
    "layout(std140) uniform Params { vec4 in0m; vec4 in1m; vec4 in2m; vec4 in3m; vec4 flags0; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  vec4 bg = fetch(in0, uv, in0m), fg = fetch(in1, uv, in1m), main = fetch(in3, uv, in3m);\n"
    "  float amount = flags0.x * (flags0.y > 0.5 ? fetch(in2, uv, in2m).r : 1.0);\n"
    "  color = vec4(mix(bg.rgb, main.rgb, amount), mix(bg.a, fg.a, amount));\n"
    "}\n";

// Distance: seed textures hold the nearest seed's texture coordinates in their
// two channels; (1, 1), which no texel centre has, means no seed yet.
#define MATTRA_GLSL_DISTANCE_DELTA                                               \
  "vec2 delta(vec2 seed, vec2 p) {\n"                                            \
  "  vec2 d = seed - p;\n"                                                       \
  "  if (pxsizetile.z > 0.0) d.x -= floor(d.x + 0.5);\n"                         \
  "  if (pxsizetile.w > 0.0) d.y -= floor(d.y + 0.5);\n"                         \
  "  return d * vec2(65536.0) / pxsizetile.xy;\n"                                \
  "}\n"                                                                         \
  "vec4 nearest(sampler2D seeds, vec2 p, vec2 step) {\n"                         \
  "  vec4 best = vec4(1.0);\n"                                                  \
  "  float bestDistance = 1e30;\n"                                              \
  "  for (int y = -1; y <= 1; ++y)\n"                                           \
  "    for (int x = -1; x <= 1; ++x) {\n"                                       \
  "      vec4 s = texture(seeds, p + vec2(x, y) * step);\n"                     \
  "      if (s.r * 65535.0 > 65534.5) continue;\n"                              \
  "      float d = length(delta(s.rg, p));\n"                                   \
  "      if (d < bestDistance) { bestDistance = d; best = s; }\n"               \
  "    }\n"                                                                     \
  "  return best;\n"                                                            \
  "}\n"

const char* const kDistanceSeed = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "layout(std140) uniform Params { vec4 in0m; vec4 pxsizetile; float distmode; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  float v = fetch(in0, uv, in0m).r;\n"
    "  bool seed = distmode < 0.5 ? v >= 0.5 : distmode < 1.5 ? v < 0.5 : v > 0.0;\n"
    "  color = seed ? vec4(uv, 0.0, 1.0) : vec4(1.0);\n"
    "}\n";

const char* const kDistancePropagate = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "layout(std140) uniform Params { vec2 uvstep; vec4 pxsizetile; float distmode; };\n"
    MATTRA_GLSL_DISTANCE_DELTA
    "void main() { color = nearest(in0, uv, uvstep); }\n";

const char* const kDistanceFalloff = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "layout(std140) uniform Params { vec2 uvstep; vec2 disttr; vec4 pxsizetile; float distmode; };\n"
    MATTRA_GLSL_DISTANCE_DELTA
    "void main() {\n"
    "  vec4 s = nearest(in0, uv, uvstep);\n"
    "  float v = s.r * 65535.0 < 65534.5 ? clamp(disttr.y + disttr.x * length(delta(s.rg, uv)), 0.0, 1.0) : 0.0;\n"
    "  color = vec4(v, v, v, 1.0);\n"
    "}\n";

const char* const kDistanceSource = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\nuniform sampler2D in1;\n"
    "layout(std140) uniform Params { vec4 in1m; vec2 uvstep; vec2 disttr; vec4 pxsizetile; vec4 distmsk; float distmode; };\n"
    MATTRA_GLSL_FETCH
    MATTRA_GLSL_DISTANCE_DELTA
    "void main() {\n"
    "  vec4 s = nearest(in0, uv, uvstep);\n"
    "  if (s.r * 65535.0 > 65534.5) { color = vec4(0.0); return; }\n"
    "  vec4 c = fetch(in1, s.rg, in1m);\n"
    "  float falloff = clamp(disttr.y + disttr.x * length(delta(s.rg, uv)), 0.0, 1.0);\n"
    "  color = dot(distmsk, vec4(1.0)) > 0.0 ? c * falloff : c;\n"
    "}\n";

const char* const kTransform = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\n"
    "layout(std140) uniform Params { vec4 in0m; vec4 s; mat3 t; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  vec3 p = t * vec3(uv, 1.0);\n"
    "  color = fetch(in0, p.xy, in0m);\n"
    "}\n";

// Directional map filter: a streak of in0 along s, as long as in1 says there.
const char* const kDirectionalMapFilter = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\nuniform sampler2D in1;\n"
    "layout(std140) uniform Params { vec4 in0m; vec4 in1m; vec2 a; vec2 d; vec2 s; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  vec2 reach = s * a * d * fetch(in1, uv, in1m).r;\n"
    "  vec4 sum = vec4(0.0);\n"
    "  for (int i = 0; i < 8; ++i) sum += fetch(in0, uv + reach * (float(i) / 7.0), in0m);\n"
    "  color = sum / 8.0;\n"
    "}\n";

// Text over a background through the coverage image tx0; txroi maps output
// coordinates into it ((uv + txroi.xy) * txroi.zw).
const char* const kTextOverInput = MATTRA_GLSL_HEADER
    "uniform sampler2D in0;\nuniform sampler2D tx0;\n"
    "layout(std140) uniform Params { vec4 in0m; vec4 fcol; vec4 txroi; };\n"
    MATTRA_GLSL_FETCH
    "void main() {\n"
    "  float coverage = texture(tx0, (uv + txroi.xy) * txroi.zw).r;\n"
    "  color = mix(fetch(in0, uv, in0m), fcol, coverage);\n"
    "}\n";

const char* const kTextOverColour = MATTRA_GLSL_HEADER
    "uniform sampler2D tx0;\n"
    "layout(std140) uniform Params { vec4 bcol; vec4 fcol; vec4 txroi; };\n"
    "void main() {\n"
    "  float coverage = texture(tx0, (uv + txroi.xy) * txroi.zw).r;\n"
    "  color = mix(bcol, fcol, coverage);\n"
    "}\n";

const BuiltinProgramSource kPrograms[kProgramSlots] = {
    /* 0 */ {{"inp"}, {}, kCopy},
    /* 1 */ {{"in0"}, {"in0m", "in0tr"}, kCopyChannels},
    /* 2 */ {{"in0"}, {"in0m"}, kMaskFromInput},
    /* 3 */ {{}, {"col0"}, kMaskConstant},
    {}, {},
    /* 6 */ {{"in0", "in1", "in2"}, {"in0m", "in1m", "in2m", "flags0", "flags1"}, kBlendCopy},
    /* 7 */ {{"in0", "in1", "in2"}, {"in0m", "in1m", "in2m", "flags0", "flags1"}, kBlendLinear},
    /* 8 */ {{"in0", "in1", "in2"}, {"in0m", "in1m", "in2m", "flags0", "flags1"}, kBlendExtreme},
    /* 9 */ {{"in0", "in1", "in2"}, {"in0m", "in1m", "in2m", "flags0"}, kBlendDivide},
    /* 10 */ {{"in0", "in1", "in2"}, {"in0m", "in1m", "in2m", "flags0"}, kBlendOverlay},
    /* 11 */ {{"in0", "in1", "in2"}, {"in0m", "in1m", "in2m", "flags0"}, kBlendDifference},
    /* 12 */ {{"in0", "in1", "in2", "in3"}, {"in0m", "in1m", "in2m", "in3m", "flags0"}, kBlendAlpha},
    {}, {},
    /* 15 */ {{"in0", "in1"}, {"in0m", "in1m", "mux0", "mux1"}, kChannelShuffle},
    {},
    /* 17 */ {{"in0", "in1"}, {"in0m", "in1m", "a", "offs"}, kDirectionalWarp},
    /* 18 */ {{"in0"}, {"uvstep", "pxsizetile", "distmode"}, kDistancePropagate},
    /* 19 */ {{"in0"}, {"uvstep", "disttr", "pxsizetile", "distmode"}, kDistanceFalloff},
    /* 20 */ {{"in0", "in1"}, {"in1m", "uvstep", "disttr", "pxsizetile", "distmsk", "distmode"}, kDistanceSource},
    /* 21 */ {{"in0"}, {"in0m", "pxsizetile", "distmode"}, kDistanceSeed},
    {}, {}, {},
    /* 25 */ {{"in0", "in1"}, {"in0m", "in1m", "grm"}, kGradientMapByImage},
    /* 26 */ {{"in0", "in1"}, {"in0m", "in1m", "a", "d", "shdw", "hglt"}, kRelief},
    {}, {},
    /* 29 */ {{"in0"}, {"in0m", "f", "m", "b"}, kConstantColorMix},
    /* 30 */ {{"in0"}, {"in0m", "hsls"}, kHslAdjust},
    /* 31 */ {{"in0"}, {"in0m", "lvil", "lvim", "lvir", "lvol", "lvoh", "clamprng"}, kLevels},
    /* 32 */ {{"in0", "in1"}, {"in0m", "in1m", "a", "d", "s"}, kDirectionalMapFilter},
    /* 33 */ {{"in0"}, {"in0m", "a", "d", "input2alpha"}, kNormalFromHeight},
    /* 34 */ {{"in0"}, {"in0m", "a", "d", "pt"}, kScaledKernel},
    /* 35 */ {{"in0", "tx0"}, {"in0m", "fcol", "txroi"}, kTextOverInput},
    /* 36 */ {{"tx0"}, {"bcol", "fcol", "txroi"}, kTextOverColour},
    /* 37 */ {{"in0"}, {"in0m", "s", "t"}, kTransform},
    {},
    /* 39 */ {{"in0", "in1"}, {"in0m", "in1m", "a", "d"}, kOffsetWarp},
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    /* 64 */ {{"in0", "in1", "in2"}, {"in0m", "in1m", "in2m", "flags0", "flags1"}, kBlendCopyUnmasked},
    /* 65 */ {{"in0", "in1", "in2"}, {"in0m", "in1m", "in2m", "flags0", "flags1"}, kBlendLinearUnmasked},
    /* 66 */ {{"in0", "in1", "in2"}, {"in0m", "in1m", "in2m", "flags0", "flags1"}, kBlendExtremeUnmasked},
    /* 67 */ {{"in0", "in1", "in2"}, {"in0m", "in1m", "in2m", "flags0"}, kBlendDivideUnmasked},
    /* 68 */ {{"in0", "in1", "in2"}, {"in0m", "in1m", "in2m", "flags0"}, kBlendOverlayUnmasked},
    /* 69 */ {{"in0", "in1", "in2"}, {"in0m", "in1m", "in2m", "flags0"}, kBlendDifferenceUnmasked},
};

}  // namespace

const BuiltinProgramSource* builtinProgramSource(uint32_t program) {
  if (program >= kProgramSlots || !kPrograms[program].fragment)
    return nullptr;
  return &kPrograms[program];
}

const char* builtinVertexShader(uint32_t) { return kVertexFullScreen; }

}  // namespace mattra
