#pragma once
// A CPU reference of the blend node's per-pixel result, written from the
// blending rules: the 32 modes' terms, alpha compositing with opacity and
// mask, grey (value, alpha) and single-channel targets, saturation of fixed-
// point targets, HSV and normal-map modes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Zdk::PaintEngine::Testing {

struct BlendSettings {
    std::int32_t mode = 2;
    float opacity = 1.f;
    // Components of the target: 1 value, 2 value and alpha, 4 colour and alpha.
    std::int32_t channels = 4;
    bool saturate = true;
    bool hasMask = false;
    // The mask has a coverage component; where it is 0 the mask reads `matte`.
    bool maskCoverage = false;
    float matte = 0.f;
};

namespace BlendReferenceDetail {

using V3 = std::array<float, 3>;
using V4 = std::array<float, 4>;

inline float burn(float s, float d) { return s == 0.f ? 0.f : std::max(1.f - (1.f - d) / s, 0.f); }
inline float dodge(float s, float d) { return s == 1.f ? 1.f : std::min(d / (1.f - s), 1.f); }

// The per-component term of the modes that have one.
inline float term(std::int32_t mode, float s, float d)
{
    switch (mode) {
    case 2: return s;
    case 3: return std::min(s, d);
    case 4: return s * d;
    case 5: return burn(s, d);
    case 6: return s + d - 1.f;
    case 7: return std::max(s, d);
    case 8: return 1.f - (1.f - s) * (1.f - d);
    case 9: return dodge(s, d);
    case 10: return s + d;
    case 11: return d < 0.5f ? 2.f * d * s : 1.f - 2.f * (1.f - d) * (1.f - s);
    case 12: return s < 0.5f ? 2.f * d * s + d * d * (1.f - 2.f * s) : std::sqrt(d) * (2.f * s - 1.f) + 2.f * d * (1.f - s);
    case 13: return s < 0.5f ? 2.f * d * s : 1.f - 2.f * (1.f - d) * (1.f - s);
    case 14: return s < 0.5f ? burn(2.f * s, d) : dodge(2.f * s - 1.f, d);
    case 15: return s < 0.5f ? std::max(d + 2.f * s - 1.f, 0.f) : std::min(d + 2.f * (s - 0.5f), 1.f);
    case 16: return s < 0.5f ? std::min(d, 2.f * s) : std::max(d, 2.f * (s - 0.5f));
    case 17: return std::abs(d - s);
    case 18: return 0.5f - 2.f * (s - 0.5f) * (d - 0.5f);
    case 23: return s != 0.f ? std::min(d / s, 1.f) : 1.f;
    case 24: return d != 0.f ? std::min(s / d, 1.f) : 1.f;
    case 29: return d - s;
    case 30: return s - d;
    case 31: return 2.f * s + d - 1.f;
    default: return s;
    }
}

inline V3 rgbToHsv(V3 c)
{
    for (float& v : c)
        v = std::clamp(v, 0.f, 1.f);
    const float r = c[0], g = c[1], b = c[2];
    V4 c1 = r <= std::min(g, b) ? V4{g, b, r, 3.f} : (g <= std::min(r, b) ? V4{b, r, g, 5.f} : V4{r, g, b, 1.f});
    const float eps = 0.000244140625f;
    const float v = std::max(r, std::max(g, b));
    const float diff = v - c1[2];
    return {(c1[3] - (3.f * eps + c1[0] - c1[1]) / (eps + diff)) / 6.f, diff / (eps + v), v};
}

// The top of the mix is the value itself (a top of twice the value would
// double every colour the HSV modes produce).
inline V3 hsvToRgb(V3 hsv)
{
    const float h = hsv[0] - std::floor(hsv[0]);
    const float q = hsv[2];
    const float p = q * (1.f - hsv[1]);
    const float offsets[3] = {0.5f, 2.f / 6.f, 4.f / 6.f};
    const float scales[3] = {6.f, -6.f, -6.f};
    const float adds[3] = {-1.f, 2.f, 2.f};
    V3 out;
    for (int i = 0; i < 3; ++i) {
        const float w = std::clamp(std::abs(h - offsets[i]) * scales[i] + adds[i], 0.f, 1.f);
        out[i] = p + (q - p) * w;
    }
    return out;
}

inline V3 hsvTerm(std::int32_t mode, V3 s, V3 d)
{
    const V3 hs = rgbToHsv(s), hd = rgbToHsv(d);
    switch (mode) {
    case 19: return hsvToRgb({hs[0], hd[1], hd[2]});
    case 20: return hsvToRgb({hd[0], hs[1], hd[2]});
    case 21: return hsvToRgb({hs[0], hs[1], hd[2]});
    default: return hsvToRgb({hd[0], hd[1], hs[2]});
    }
}

inline V3 safeNormalize(V3 v)
{
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return l > 0.f ? V3{v[0] / l, v[1] / l, v[2] / l} : V3{0.f, 0.f, 1.f};
}

inline V3 decodeNormal(V4 v)
{
    V3 n{v[0] * 2.f - 1.f, v[1] * 2.f - 1.f, v[2] * 2.f - 1.f};
    if (n[0] * v[3] == 0.f && n[1] * v[3] == 0.f && n[2] * v[3] == 0.f)
        return {0.f, 0.f, 1.f};
    const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    n = {n[0] / l, n[1] / l, n[2] / l};
    const float a = v[3];
    if (a < 1.f && n[2] < 1.f) {
        const float phi = a * std::acos(std::clamp(n[2], -1.f, 1.f));
        const float k = std::sin(phi) / std::sqrt(1.f - n[2] * n[2]);
        n = {n[0] * k, n[1] * k, std::cos(phi)};
    }
    return n;
}

inline V3 oriented(V3 d, V3 s)
{
    d[2] += 1.f;
    s[0] = -s[0];
    s[1] = -s[1];
    const float dot = d[0] * s[0] + d[1] * s[1] + d[2] * s[2];
    return safeNormalize({d[0] * dot - s[0] * d[2], d[1] * dot - s[1] * d[2], d[2] * dot - s[2] * d[2]});
}

inline V4 normalBlend(V4 dst, V4 src, float opa, std::int32_t mode)
{
    const V3 d = decodeNormal(dst);
    const V3 s = decodeNormal({src[0], src[1], src[2], src[3] * opa});
    V3 n;
    if (mode == 26)
        n = safeNormalize({d[0] + s[0], d[1] + s[1], d[2] * s[2]});
    else if (mode == 27)
        n = oriented(d, s);
    else
        n = oriented(s, d);
    return {n[0] * 0.5f + 0.5f, n[1] * 0.5f + 0.5f, n[2] * 0.5f + 0.5f, dst[3] + src[3] * opa <= 0.f ? 0.f : 1.f};
}

} // namespace BlendReferenceDetail

// The blend of one pixel: components in the target's layout (grey targets
// keep value in [0] and alpha in [1]); `mask` is (value, coverage).
inline std::array<float, 4> blendReference(std::array<float, 4> dst, std::array<float, 4> src,
                                           std::array<float, 2> mask, const BlendSettings& b)
{
    namespace D = BlendReferenceDetail;
    const std::int32_t mode = std::clamp(b.mode, 0, 31);
    const bool colour = b.channels == 4;
    // Disable blends at opacity 0: the background stays.
    float opa = mode == 0 ? 0.f : b.opacity;
    if (b.hasMask) {
        float m = mask[0];
        if (b.maskCoverage)
            m = b.matte + (m - b.matte) * mask[1];
        opa *= m;
    }
    const auto post = [&](float x) { return b.saturate ? std::clamp(x, 0.f, 1.f) : x; };
    const bool noAlphaBlend = mode == 0 || mode == 1 || mode == 25 || mode == 26 || mode == 27 || mode == 28;
    if (noAlphaBlend) {
        if (colour && mode >= 26)
            return D::normalBlend(dst, src, opa, mode);
        if (b.channels == 1)
            src[0] *= src[1];
        std::array<float, 4> r;
        for (int i = 0; i < 4; ++i)
            r[i] = dst[i] + (src[i] - dst[i]) * opa;
        return r;
    }
    const int alpha = colour ? 3 : 1;
    const float srca = src[alpha] * opa;
    if (b.channels == 1) {
        const float t = post(D::term(mode, src[0], dst[0]));
        const float v = dst[0] + (t - dst[0]) * srca;
        return {v, v, v, v};
    }
    const float dsta = dst[alpha];
    const float resa = srca + (1.f - srca) * dsta;
    if (resa == 0.f)
        return {0.f, 0.f, 0.f, 0.f};
    std::array<float, 4> r{0.f, 0.f, 0.f, 0.f};
    const int n = colour ? 3 : 1;
    D::V3 terms{0.f, 0.f, 0.f};
    if (mode >= 19 && mode <= 22) {
        if (colour) {
            terms = D::hsvTerm(mode, {src[0], src[1], src[2]}, {dst[0], dst[1], dst[2]});
        } else {
            // Grey: hue and saturation are zero, so only the value matters.
            terms[0] = mode == 22 ? src[0] : dst[0];
        }
    } else {
        for (int i = 0; i < n; ++i)
            terms[i] = D::term(mode, src[i], dst[i]);
    }
    for (int i = 0; i < n; ++i)
        r[i] = (post(terms[i]) * srca * dsta + dst[i] * (resa - srca) + src[i] * (resa - dsta)) / resa;
    r[alpha] = resa;
    return r;
}

} // namespace Zdk::PaintEngine::Testing
