// Vector blocks of the component-type conversion. Each row function carries
// the processor features it needs as a target attribute, so nothing here runs
// unless the feature query chose it. The values left over after the last
// whole block follow the scalar rules.
#include "platform/cpu_features.h"
#include "zdkqt/surfaces/ComponentKernels.h"

#include <immintrin.h>

#include <cstdlib>

namespace Zdk::Surfaces::ComponentKernels {

namespace {

using Platform::CpuFeature;

void finishRow(Kind from, Kind to, const std::uint8_t* source, std::uint8_t* destination, std::size_t done,
               std::size_t count)
{
    if (done < count)
        plainRow(from, to)(source + done * bytesOf(from), destination + done * bytesOf(to), count - done);
}

// Clamps to [0, 1]; a NaN takes the zero (MAXPS returns its second operand).
#define ATELION_CLAMP_UNIT(v) _mm_min_ps(_mm_max_ps((v), _mm_setzero_ps()), _mm_set1_ps(1.0f))

__attribute__((target("f16c,avx"))) void halfToFloatRow(const std::uint8_t* s, std::uint8_t* d, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i halves = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i));
        _mm_storeu_ps(reinterpret_cast<float*>(d + 4 * i), _mm_cvtph_ps(halves));
        _mm_storeu_ps(reinterpret_cast<float*>(d + 4 * i + 16), _mm_cvtph_ps(_mm_unpackhi_epi64(halves, halves)));
    }
    finishRow(Kind::F16, Kind::F32, s, d, i, n);
}

void sixteenToFloatRow(const std::uint8_t* s, std::uint8_t* d, std::size_t n)
{
    const __m128 scale = _mm_set1_ps(ComponentValues::r65535);
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i));
        const __m128 low = _mm_cvtepi32_ps(_mm_unpacklo_epi16(values, zero));
        const __m128 high = _mm_cvtepi32_ps(_mm_unpackhi_epi16(values, zero));
        _mm_storeu_ps(reinterpret_cast<float*>(d + 4 * i), _mm_mul_ps(low, scale));
        _mm_storeu_ps(reinterpret_cast<float*>(d + 4 * i + 16), _mm_mul_ps(high, scale));
    }
    finishRow(Kind::U16, Kind::F32, s, d, i, n);
}

void sixteenToEightRow(const std::uint8_t* s, std::uint8_t* d, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i low = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i)), 8);
        const __m128i high = _mm_srli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i + 16)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(low, high));
    }
    finishRow(Kind::U16, Kind::U8, s, d, i, n);
}

__attribute__((target("sse4.1"))) void floatToSixteenRow(const std::uint8_t* s, std::uint8_t* d, std::size_t n)
{
    const __m128 scale = _mm_set1_ps(65535.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128 a = ATELION_CLAMP_UNIT(_mm_loadu_ps(reinterpret_cast<const float*>(s + 4 * i)));
        const __m128 b = ATELION_CLAMP_UNIT(_mm_loadu_ps(reinterpret_cast<const float*>(s + 4 * i + 16)));
        const __m128i ia = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(a, scale), half));
        const __m128i ib = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(b, scale), half));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * i), _mm_packus_epi32(ia, ib));
    }
    finishRow(Kind::F32, Kind::U16, s, d, i, n);
}

__attribute__((target("f16c,avx"))) void floatToHalfRow(const std::uint8_t* s, std::uint8_t* d, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm_cvtps_ph(_mm_loadu_ps(reinterpret_cast<const float*>(s + 4 * i)), _MM_FROUND_TO_NEAREST_INT);
        const __m128i b =
            _mm_cvtps_ph(_mm_loadu_ps(reinterpret_cast<const float*>(s + 4 * i + 16)), _MM_FROUND_TO_NEAREST_INT);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * i), _mm_unpacklo_epi64(a, b));
    }
    finishRow(Kind::F32, Kind::F16, s, d, i, n);
}

void floatToEightRow(const std::uint8_t* s, std::uint8_t* d, std::size_t n)
{
    const __m128 scale = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    std::size_t i = 0;
    const auto quantised = [&](std::size_t at) {
        const __m128 v = ATELION_CLAMP_UNIT(_mm_loadu_ps(reinterpret_cast<const float*>(s + 4 * at)));
        return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, scale), half));
    };
    for (; i + 16 <= n; i += 16) {
        const __m128i low = _mm_packs_epi32(quantised(i), quantised(i + 4));
        const __m128i high = _mm_packs_epi32(quantised(i + 8), quantised(i + 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(low, high));
    }
    finishRow(Kind::F32, Kind::U8, s, d, i, n);
}

// Stores of a block: streaming ones bypass the caches for destinations much
// larger than them (whose rows would only push the source out), and need
// 16-byte aligned addresses.
template <bool Stream>
void storeBlock(std::uint8_t* at, __m128i value)
{
    if constexpr (Stream)
        _mm_stream_si128(reinterpret_cast<__m128i*>(at), value);
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), value);
}

template <bool Stream>
void storeBlock(std::uint8_t* at, __m128 value)
{
    if constexpr (Stream)
        _mm_stream_ps(reinterpret_cast<float*>(at), value);
    else
        _mm_storeu_ps(reinterpret_cast<float*>(at), value);
}

template <bool Stream>
void eightToSixteenRow(const std::uint8_t* s, std::uint8_t* d, std::size_t n)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i factor = _mm_set1_epi16(257);
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        storeBlock<Stream>(d + 2 * i, _mm_mullo_epi16(_mm_unpacklo_epi8(values, zero), factor));
        storeBlock<Stream>(d + 2 * i + 16, _mm_mullo_epi16(_mm_unpackhi_epi8(values, zero), factor));
    }
    finishRow(Kind::U8, Kind::U16, s, d, i, n);
}

template <bool Stream>
void eightToFloatRow(const std::uint8_t* s, std::uint8_t* d, std::size_t n)
{
    const __m128 scale = _mm_set1_ps(ComponentValues::r255);
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i low = _mm_unpacklo_epi8(values, zero);
        const __m128i high = _mm_unpackhi_epi8(values, zero);
        std::uint8_t* out = d + 4 * i;
        storeBlock<Stream>(out, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(low, zero)), scale));
        storeBlock<Stream>(out + 16, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(low, zero)), scale));
        storeBlock<Stream>(out + 32, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(high, zero)), scale));
        storeBlock<Stream>(out + 48, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(high, zero)), scale));
    }
    finishRow(Kind::U8, Kind::F32, s, d, i, n);
}

#undef ATELION_CLAMP_UNIT

struct VectorKernel {
    Kind from;
    Kind to;
    std::uint32_t features;
    std::int64_t minSourcePitch;
    std::int64_t minDestinationPitch;
    RowFunction row;
    RowFunction streamingRow; // the same with streaming stores, where there is one
};

constexpr VectorKernel vectorKernels[] = {
    {Kind::F16, Kind::F32, Platform::CpuF16c | Platform::CpuAvx, 16, 32, &halfToFloatRow, nullptr},
    {Kind::U16, Kind::F32, Platform::CpuSse2, 16, 32, &sixteenToFloatRow, nullptr},
    {Kind::U16, Kind::U8, Platform::CpuSse2, 32, 16, &sixteenToEightRow, nullptr},
    {Kind::F32, Kind::U16, Platform::CpuSse41, 32, 16, &floatToSixteenRow, nullptr},
    {Kind::F32, Kind::F16, Platform::CpuF16c | Platform::CpuAvx, 32, 16, &floatToHalfRow, nullptr},
    {Kind::F32, Kind::U8, Platform::CpuSse2, 64, 16, &floatToEightRow, nullptr},
    {Kind::U8, Kind::U16, Platform::CpuSse2, 16, 32, &eightToSixteenRow<false>, &eightToSixteenRow<true>},
    {Kind::U8, Kind::F32, Platform::CpuSse2, 16, 64, &eightToFloatRow<false>, &eightToFloatRow<true>},
};

} // namespace

RowFunction vectorRow(Kind from, Kind to, std::int64_t sourcePitch, std::int64_t destinationPitch, bool streaming)
{
    const std::int64_t sourceStep = std::llabs(sourcePitch);
    const std::int64_t destinationStep = std::llabs(destinationPitch);
    if (sourceStep % 16 != 0 || destinationStep % 16 != 0)
        return nullptr;
    for (const VectorKernel& kernel : vectorKernels) {
        if (kernel.from == from && kernel.to == to) {
            const bool fits = sourceStep >= kernel.minSourcePitch && destinationStep >= kernel.minDestinationPitch;
            if (!fits || (Platform::cpuFeatures() & kernel.features) != kernel.features)
                return nullptr;
            return streaming && kernel.streamingRow ? kernel.streamingRow : kernel.row;
        }
    }
    return nullptr;
}

void finishStreaming()
{
    _mm_sfence();
}

} // namespace Zdk::Surfaces::ComponentKernels
