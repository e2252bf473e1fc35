#include "zdkqt/image/HeightToNormal.h"

#include <emmintrin.h>
#include <xmmintrin.h>

namespace Zdk {

using namespace Surfaces;

namespace {

// Neighbours wrap at every border; indices are computed per image size so
// that any size stays inside the rows, not only powers of two.
std::uint32_t previousIndex(std::uint32_t i, std::uint32_t size)
{
    return i == 0 ? size - 1 : i - 1;
}

std::uint32_t nextIndex(std::uint32_t i, std::uint32_t size)
{
    return i + 1 == size ? 0 : i + 1;
}

const float* heightRow(const Surface& height, std::uint32_t y)
{
    return reinterpret_cast<const float*>(height.row(y));
}

float* normalRow(Surface& normals, std::uint32_t y)
{
    return reinterpret_cast<float*>(normals.row(y));
}

// The hardware estimate (relative error below 1.5 x 2^-12), unrefined.
float reciprocalSqrt(float value)
{
    return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(value)));
}

void storeNormal(float* pixel, float u, float v, float z, float r)
{
    pixel[0] = u * r;
    pixel[1] = v * r;
    pixel[2] = z * r;
    pixel[3] = 1.0f;
}

void onePixelDifferences(const Surface& height, Surface& normals, float scale)
{
    const std::uint32_t width = height.width();
    const std::uint32_t rows = height.height();
    const float factorU = static_cast<float>(width) * 4.0f * scale / 400.0f;
    const float factorV = static_cast<float>(rows) * 4.0f * scale / 400.0f;
    const __m128 vectorU = _mm_set1_ps(factorU);
    const __m128 vectorV = _mm_set1_ps(factorV);
    const __m128 ones = _mm_set1_ps(1.0f);
    const std::uint32_t groups = width / 4;
    for (std::uint32_t y = 0; y < rows; ++y) {
        const float* current = heightRow(height, y);
        const float* below = heightRow(height, nextIndex(y, rows));
        float* out = normalRow(normals, y);
        // The group before the first one holds the wrapped column W - 1 last.
        __m128 previous = _mm_set1_ps(current[width - 1]);
        for (std::uint32_t g = 0; g < groups; ++g) {
            const std::uint32_t x = g * 4;
            const __m128 here = _mm_loadu_ps(current + x);
            const __m128 under = _mm_loadu_ps(below + x);
            // (previous[3], here[0], here[1], here[2]) without reloading.
            const __m128 shifted = _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(here), 4));
            const __m128 left = _mm_or_ps(shifted, _mm_castsi128_ps(_mm_srli_si128(_mm_castps_si128(previous), 12)));
            __m128 u = _mm_mul_ps(_mm_sub_ps(left, here), vectorU);
            __m128 v = _mm_mul_ps(_mm_sub_ps(here, under), vectorV);
            __m128 r = _mm_rsqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(u, u), _mm_mul_ps(v, v)), ones));
            u = _mm_mul_ps(u, r);
            v = _mm_mul_ps(v, r);
            __m128 w = ones;
            _MM_TRANSPOSE4_PS(u, v, r, w);
            _mm_storeu_ps(out + 4 * x, u);
            _mm_storeu_ps(out + 4 * x + 4, v);
            _mm_storeu_ps(out + 4 * x + 8, r);
            _mm_storeu_ps(out + 4 * x + 12, w);
            previous = here;
        }
        for (std::uint32_t x = groups * 4; x < width; ++x) {
            const float u = (current[previousIndex(x, width)] - current[x]) * factorU;
            const float v = (current[x] - below[x]) * factorV;
            storeNormal(out + 4 * x, u, v, 1.0f, reciprocalSqrt(u * u + v * v + 1.0f));
        }
    }
}

void sobel(const Surface& height, Surface& normals, float scale)
{
    const std::uint32_t width = height.width();
    const std::uint32_t rows = height.height();
    const float factorU = static_cast<float>(width) * 0.5f * scale;
    const float factorV = static_cast<float>(rows) * 0.5f * scale;
    for (std::uint32_t y = 0; y < rows; ++y) {
        const float* above = heightRow(height, previousIndex(y, rows));
        const float* current = heightRow(height, y);
        const float* below = heightRow(height, nextIndex(y, rows));
        float* out = normalRow(normals, y);
        // Columns x - 1 and x carry over, so each step loads only column x + 1.
        std::uint32_t left = width - 1;
        float aboveLeft = above[left], currentLeft = current[left], belowLeft = below[left];
        float aboveMid = above[0], belowMid = below[0];
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t right = nextIndex(x, width);
            const float aboveRight = above[right], currentRight = current[right], belowRight = below[right];
            const float gx = (aboveLeft - aboveRight) + (belowLeft - belowRight) + 2.0f * (currentLeft - currentRight);
            const float gy = (aboveLeft + 2.0f * aboveMid + aboveRight) - (belowLeft + 2.0f * belowMid + belowRight);
            const float u = gx * factorU;
            const float v = gy * factorV;
            storeNormal(out + 4 * x, u, v, 400.0f, reciprocalSqrt((u * u + 160000.0f) + v * v));
            aboveLeft = aboveMid;
            currentLeft = current[x];
            belowLeft = belowMid;
            aboveMid = aboveRight;
            belowMid = belowRight;
        }
    }
}

// Float rows are read in place when they are aligned for float access;
// anything else (another format, odd pitches) goes through a packed copy.
bool usableAsFloatRows(const Surface& surface)
{
    return surface.format() == PF_LUM32F && reinterpret_cast<std::uintptr_t>(surface.data) % alignof(float) == 0
        && surface.pitch() % static_cast<std::int64_t>(alignof(float)) == 0;
}

} // namespace

Surface heightToNormalMap(const Surface& height, float scale, HeightDerivative derivative)
{
    if (height.isEmpty() || height.width() == 0 || height.height() == 0 || height.format() == PF_UNKNOWN)
        return {};
    Surface converted;
    if (!usableAsFloatRows(height))
        height.convertTo(converted, PF_LUM32F);
    const Surface& input = converted.isEmpty() ? height : converted;

    Surface normals(SurfaceLayout(input.width(), input.height(), PF_RGBA32F), surfaceAlignment);
    if (derivative == HeightDerivative::OnePixelDifference)
        onePixelDifferences(input, normals, scale);
    else
        sobel(input, normals, scale);
    return normals;
}

} // namespace Zdk
