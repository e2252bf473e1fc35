// The SSE4.1 build of the normal-map composition: four-lane dot products,
// the hardware reciprocal-square-root estimate (refined once for normals),
// one polynomial for sine and cosine, and a per-input cache of the last decoded pixel for the long runs of
// equal pixels that painted textures have. Everything defined below the target
// pragma is private to this file, so no SSE4.1 code leaks into shared symbols.
#include "zdkqt/image/NormalMapCompositionKernels.h"

#include <smmintrin.h>

#include <cmath>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse4.1"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("sse4.1")
#endif

#include "zdkqt/image/NormalMapCompositionLoops.h"

namespace Zdk::NormalMapKernels {

namespace {

struct FastArithmetic {
    using Normal = __m128; // (x, y, z, 0)

    static __m128 flatNormal() { return _mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f); }

    static __m128 normalized(__m128 n)
    {
        const __m128 lengthSquared = _mm_dp_ps(n, n, 0x7F);
        if (_mm_cvtss_f32(lengthSquared) == 0.0f)
            return n;
        // One Newton step on the estimate: unrefined, a nearly flat normal can
        // come out with z >= 1 and skip the coverage scaling that the exact
        // build applies, a visible jump in the result.
        const __m128 estimate = _mm_rsqrt_ps(lengthSquared);
        const __m128 refined = _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(0.5f), estimate),
            _mm_sub_ps(_mm_set1_ps(3.0f), _mm_mul_ps(_mm_mul_ps(lengthSquared, estimate), estimate)));
        return _mm_mul_ps(n, refined);
    }

    // Sine and cosine of an angle from one odd polynomial in the folded phase:
    // w = min(q, 1 - q) - 1/4 for q the fractional turn, shifted by a quarter
    // turn for the sine and half a turn for the cosine.
    static __m128 sineCosine(float angle)
    {
        const __m128 phase = _mm_add_ps(_mm_set1_ps(angle * 0.15915494f), _mm_setr_ps(0.25f, 0.5f, 0.0f, 0.0f));
        const __m128 q = _mm_sub_ps(phase, _mm_floor_ps(phase));
        const __m128 w = _mm_sub_ps(_mm_min_ps(q, _mm_sub_ps(_mm_set1_ps(1.0f), q)), _mm_set1_ps(0.25f));
        const __m128 w2 = _mm_mul_ps(w, w);
        __m128 p = _mm_set1_ps(-74.137184f);
        p = _mm_add_ps(_mm_mul_ps(p, w2), _mm_set1_ps(81.60525f));
        p = _mm_add_ps(_mm_mul_ps(p, w2), _mm_set1_ps(-41.3417f));
        p = _mm_add_ps(_mm_mul_ps(p, w2), _mm_set1_ps(6.2831855f));
        return _mm_mul_ps(p, w); // (sine, cosine, -, -)
    }

    class Decoder {
    public:
        explicit Decoder(float flip)
            : flip_(_mm_setr_ps(1.0f, flip, 1.0f, 0.0f))
        {
        }

        __m128 decode(const float* pixel)
        {
            const __m128 value = _mm_loadu_ps(pixel);
            const __m128i bits = _mm_castps_si128(value);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(bits, lastPixel_)) == 0xFFFF)
                return lastNormal_;
            const float alpha = _mm_cvtss_f32(_mm_shuffle_ps(value, value, _MM_SHUFFLE(3, 3, 3, 3)));
            const bool black = (_mm_movemask_ps(_mm_cmpeq_ps(value, _mm_setzero_ps())) & 0x7) == 0x7;
            if (alpha == 0.0f || black)
                return flatNormal(); // the cache keeps its last real pixel
            __m128 n = normalized(_mm_mul_ps(_mm_sub_ps(value, _mm_set1_ps(alpha * 0.5f)), flip_));
            const float z = _mm_cvtss_f32(_mm_shuffle_ps(n, n, _MM_SHUFFLE(2, 2, 2, 2)));
            if (alpha < 1.0f && z < 1.0f) {
                const float tilt = std::acos(z > -1.0f ? z : -1.0f) * alpha;
                const __m128 sc = sineCosine(tilt);
                const float sine = _mm_cvtss_f32(sc);
                const float cosine = _mm_cvtss_f32(_mm_shuffle_ps(sc, sc, _MM_SHUFFLE(1, 1, 1, 1)));
                const float sineSquared = 1.0f - z * z;
                // Straight backwards has no azimuth to keep (and x = y = 0).
                const float inverseSine = sineSquared > 0.0f ? _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(sineSquared))) : 0.0f;
                n = _mm_mul_ps(n, _mm_set1_ps(sine * inverseSine));
                n = _mm_blend_ps(n, _mm_set1_ps(cosine), 0x4);
            }
            lastPixel_ = bits;
            lastNormal_ = n;
            return n;
        }

    private:
        __m128 flip_;
        __m128i lastPixel_ = _mm_setzero_si128();
        __m128 lastNormal_ = flatNormal();
    };

    static __m128 load(const float* pixel)
    {
        return _mm_blend_ps(_mm_loadu_ps(pixel), _mm_setzero_ps(), 0x8);
    }

    static __m128 rnm(__m128 s, __m128 d)
    {
        const __m128 t = _mm_add_ps(s, _mm_setr_ps(0.0f, 0.0f, 1.0f, 0.0f));
        const __m128 u = _mm_mul_ps(d, _mm_setr_ps(-1.0f, -1.0f, 1.0f, 0.0f));
        const __m128 dot = _mm_dp_ps(t, u, 0x7F);
        const __m128 tz = _mm_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 2, 2));
        return normalized(_mm_sub_ps(_mm_mul_ps(dot, t), _mm_mul_ps(tz, u)));
    }

    static void encode(__m128 n, float flip, float* out)
    {
        const __m128 scale = _mm_setr_ps(0.5f, flip * 0.5f, 0.5f, 0.0f);
        _mm_storeu_ps(out, _mm_add_ps(_mm_mul_ps(n, scale), _mm_setr_ps(0.5f, 0.5f, 0.5f, 1.0f)));
    }
};

} // namespace

void composeSse41(const Inputs& inputs, Surfaces::Surface& output)
{
    compose<FastArithmetic>(inputs, output);
}

} // namespace Zdk::NormalMapKernels

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
