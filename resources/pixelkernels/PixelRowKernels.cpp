// One template, processDisplayRows, makes every kernel: the layout, the
// channel view and the two alpha flags are compile-time parameters, so the
// pixel loops test none of them. A pixel is one vector of four floats.
#include "resources/pixelkernels/PixelRowKernels.h"

#include "zdkqt/surfaces/HalfFloat.h"

#include <emmintrin.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cstring>
#include <memory>
#include <utility>

namespace Zdk::ColorManagement {

namespace {

using Surfaces::floatToHalf;
using Surfaces::halfToFloat;

constexpr float kRead8 = std::bit_cast<float>(0x3B808081u);  // nearest 1/255
constexpr float kRead16 = std::bit_cast<float>(0x37800080u); // nearest 1/65535

// Component kinds: reading one stored component as a float, and writing the
// four lanes of a pixel (already premultiplied) in the stored kind.
struct Unorm8 {
    using Stored = std::uint8_t;
    static float read(const std::uint8_t* p) { return float(*p) * kRead8; }
    static void writeLanes(__m128 v, std::uint32_t (&out)[4])
    {
        v = _mm_max_ps(_mm_min_ps(v, _mm_set1_ps(1.0f)), _mm_setzero_ps());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_cvttps_epi32(_mm_mul_ps(v, _mm_set1_ps(255.0f))));
    }
    static void store(std::uint8_t* p, std::uint32_t value) { *p = std::uint8_t(value); }
};

struct Unorm16 {
    using Stored = std::uint16_t;
    static float read(const std::uint8_t* p)
    {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return float(v) * kRead16;
    }
    static void writeLanes(__m128 v, std::uint32_t (&out)[4])
    {
        v = _mm_max_ps(_mm_min_ps(v, _mm_set1_ps(1.0f)), _mm_setzero_ps());
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_cvttps_epi32(_mm_mul_ps(v, _mm_set1_ps(65535.0f))));
    }
    static void store(std::uint8_t* p, std::uint32_t value)
    {
        const auto v = std::uint16_t(value);
        std::memcpy(p, &v, 2);
    }
};

struct Half {
    using Stored = std::uint16_t;
    static float read(const std::uint8_t* p)
    {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return halfToFloat(v);
    }
    static void writeLanes(__m128 v, std::uint32_t (&out)[4])
    {
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, v);
        for (int i = 0; i < 4; ++i)
            out[i] = floatToHalf(lanes[i]);
    }
    static void store(std::uint8_t* p, std::uint32_t value) { Unorm16::store(p, value); }
};

struct Float {
    using Stored = float;
    static float read(const std::uint8_t* p)
    {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    static void writeLanes(__m128 v, std::uint32_t (&out)[4]) { _mm_storeu_ps(reinterpret_cast<float*>(out), v); }
    static void store(std::uint8_t* p, std::uint32_t value) { std::memcpy(p, &value, 4); }
};

// A packed layout: its component kind, channel count and whether red and blue
// change places in memory.
template <class C, int Channels, bool BlueFirst = false>
struct Layout {
    static constexpr int channels = Channels;
    static constexpr bool hasAlpha = Channels == 2 || Channels == 4;
    static constexpr std::size_t size = sizeof(typename C::Stored);
    static constexpr std::size_t bytesPerPixel = Channels * size;

    static __m128 read(const std::uint8_t* p)
    {
        if constexpr (Channels <= 2) {
            const float l = C::read(p);
            return _mm_setr_ps(l, l, l, Channels == 2 ? C::read(p + size) : 1.0f);
        } else {
            const float first = C::read(p), green = C::read(p + size), third = C::read(p + 2 * size);
            const float alpha = Channels == 4 ? C::read(p + 3 * size) : 1.0f;
            return BlueFirst ? _mm_setr_ps(third, green, first, alpha) : _mm_setr_ps(first, green, third, alpha);
        }
    }

    static void write(std::uint8_t* p, __m128 v)
    {
        std::uint32_t lanes[4];
        C::writeLanes(v, lanes);
        if constexpr (Channels == 1) {
            C::store(p, lanes[0]);
        } else if constexpr (Channels == 2) {
            C::store(p, lanes[0]);
            C::store(p + size, lanes[3]);
        } else {
            C::store(p, lanes[BlueFirst ? 2 : 0]);
            C::store(p + size, lanes[1]);
            C::store(p + 2 * size, lanes[BlueFirst ? 0 : 2]);
            if constexpr (Channels == 4)
                C::store(p + 3 * size, lanes[3]);
        }
    }
};

// By format code.
template <std::uint32_t Code>
struct LayoutOf;
template <> struct LayoutOf<0> { using type = Layout<Unorm8, 1>; };
template <> struct LayoutOf<1> { using type = Layout<Unorm8, 2>; };
template <> struct LayoutOf<2> { using type = Layout<Unorm8, 3>; };
template <> struct LayoutOf<3> { using type = Layout<Unorm8, 3, true>; };
template <> struct LayoutOf<4> { using type = Layout<Unorm8, 4>; };
template <> struct LayoutOf<5> { using type = Layout<Unorm8, 4, true>; };
template <> struct LayoutOf<6> { using type = Layout<Unorm8, 4, true>; };
template <> struct LayoutOf<7> { using type = Layout<Unorm16, 1>; };
template <> struct LayoutOf<8> { using type = Layout<Unorm16, 2>; };
template <> struct LayoutOf<9> { using type = Layout<Unorm16, 3>; };
template <> struct LayoutOf<10> { using type = Layout<Unorm16, 4>; };
template <> struct LayoutOf<11> { using type = Layout<Half, 1>; };
template <> struct LayoutOf<12> { using type = Layout<Half, 2>; };
template <> struct LayoutOf<13> { using type = Layout<Half, 3>; };
template <> struct LayoutOf<14> { using type = Layout<Half, 4>; };
template <> struct LayoutOf<15> { using type = Layout<Float, 1>; };
template <> struct LayoutOf<16> { using type = Layout<Float, 2>; };
template <> struct LayoutOf<17> { using type = Layout<Float, 3>; };
template <> struct LayoutOf<18> { using type = Layout<Float, 4>; };

constexpr std::uint32_t kFormatCount = 19;

using Kernel = void (*)(const RowTransform& step, std::uint32_t width, std::uint32_t rows, const float* scale,
                        const float* offset, std::int64_t stride, std::uint8_t* pixels, float* scratch);

template <ChannelView View>
__m128 applyView(__m128 v)
{
    if constexpr (View == RRRA)
        return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 0, 0, 0));
    else if constexpr (View == GGGA)
        return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 1, 1, 1));
    else if constexpr (View == BBBA)
        return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 2, 2, 2));
    else if constexpr (View == AAAA)
        return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
    else
        return v;
}

// (a, a, a, 1) of a pixel: what its colour lanes are multiplied by.
__m128 alphaForColour(__m128 factorInAlphaLane)
{
    const __m128 colour = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
    const __m128 spread = _mm_shuffle_ps(factorInAlphaLane, factorInAlphaLane, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_or_ps(_mm_and_ps(colour, spread), _mm_andnot_ps(colour, _mm_set1_ps(1.0f)));
}

template <class L, ChannelView View, bool Unpremultiply, bool Premultiply>
void processDisplayRows(const RowTransform& step, std::uint32_t width, std::uint32_t rows, const float* scale,
                        const float* offset, std::int64_t stride, std::uint8_t* pixels, float* scratch)
{
    const __m128 gains = _mm_loadu_ps(scale);
    const __m128 offsets = _mm_loadu_ps(offset);
    const __m128 loadBound = _mm_setr_ps(-FLT_MAX, -FLT_MAX, -FLT_MAX, 0.0f);
    const __m128 upperBound = _mm_setr_ps(FLT_MAX, FLT_MAX, FLT_MAX, 1.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    for (std::uint32_t y = 0; y < rows; ++y) {
        std::uint8_t* row = pixels + std::int64_t(y) * stride;
        for (std::uint32_t x = 0; x < width; ++x) {
            __m128 v = _mm_max_ps(L::read(row + x * L::bytesPerPixel), loadBound);
            if constexpr (Unpremultiply) {
                const __m128 alpha = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
                const __m128 transparent = _mm_cmpeq_ps(alpha, zero);
                const __m128 factor = _mm_or_ps(_mm_and_ps(transparent, one), _mm_andnot_ps(transparent, _mm_rcp_ps(alpha)));
                v = _mm_mul_ps(v, alphaForColour(factor));
            }
            v = _mm_add_ps(_mm_mul_ps(applyView<View>(v), gains), offsets);
            v = _mm_max_ps(_mm_min_ps(v, upperBound), zero);
            _mm_store_ps(scratch + 4 * std::size_t(x), v);
        }
        if constexpr (View != AAAA) {
            if (step.transform != nullptr)
                step.transform->applyRGBA(*step.width, 1, 16 * std::int64_t(*step.width), scratch);
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            __m128 v = _mm_load_ps(scratch + 4 * std::size_t(x));
            if constexpr (Premultiply)
                v = _mm_mul_ps(v, alphaForColour(v));
            L::write(row + x * L::bytesPerPixel, v);
        }
    }
}

template <std::uint32_t Code, ChannelView View>
constexpr std::array<Kernel, 4> kernelsOf()
{
    using L = typename LayoutOf<Code>::type;
    if constexpr (L::hasAlpha)
        // By flag pair: neither, premultiply only, unpremultiply only, both.
        return {&processDisplayRows<L, View, false, false>, &processDisplayRows<L, View, false, true>,
                &processDisplayRows<L, View, true, false>, &processDisplayRows<L, View, true, true>};
    else
        return {&processDisplayRows<L, View, false, false>, &processDisplayRows<L, View, false, false>,
                &processDisplayRows<L, View, false, false>, &processDisplayRows<L, View, false, false>};
}

template <std::uint32_t Code>
constexpr std::array<std::array<Kernel, 4>, 5> viewsOf()
{
    return {kernelsOf<Code, RGBA>(), kernelsOf<Code, RRRA>(), kernelsOf<Code, GGGA>(), kernelsOf<Code, BBBA>(),
            kernelsOf<Code, AAAA>()};
}

template <std::size_t... Codes>
constexpr auto kernelTable(std::index_sequence<Codes...>)
{
    return std::array<std::array<std::array<Kernel, 4>, 5>, sizeof...(Codes)>{viewsOf<std::uint32_t(Codes)>()...};
}

constexpr auto kernels = kernelTable(std::make_index_sequence<kFormatCount>());

} // namespace

void transformDisplayPixels(ChannelView view, const RowTransform& step, std::uint32_t width, std::uint32_t height,
                            std::uint32_t format, bool unpremultiplyOnRead, bool premultiplyOnWrite, const float* scale,
                            const float* offset, std::int64_t rowStride, void* data)
{
    if (format >= kFormatCount || std::uint32_t(view) > AAAA)
        return;
    // One scratch row per call, at the first 16-byte boundary above its block.
    const auto block = std::make_unique<std::byte[]>(16 * (std::size_t(width) + 1));
    auto* scratch = reinterpret_cast<float*>((reinterpret_cast<std::uintptr_t>(block.get()) & ~std::uintptr_t(15)) + 16);
    float gains[4], offsets[4];
    std::memcpy(gains, scale, sizeof(gains));
    std::memcpy(offsets, offset, sizeof(offsets));
    const std::uint32_t rowWidth = width;
    const RowTransform rowStep{step.transform, step.width != nullptr ? step.width : &rowWidth};
    kernels[format][view][(unpremultiplyOnRead ? 2 : 0) + (premultiplyOnWrite ? 1 : 0)](
        rowStep, width, height, gains, offsets, rowStride, static_cast<std::uint8_t*>(data), scratch);
}

void ColorSpaceTransform::applyToPixels(std::uint32_t width, std::uint32_t height, std::uint32_t format,
                                        bool premultiplied, std::int64_t rowStride, void* data) const
{
    if (isNoOp())
        return;
    if (format == RGBA32F && !premultiplied) {
        applyRGBA(width, height, rowStride, static_cast<float*>(data));
        return;
    }
    static const float identityScale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const float noOffset[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    transformPixels(RowTransform{this, &width}, width, height, format, premultiplied, premultiplied, identityScale,
                    noOffset, rowStride, data);
}

} // namespace Zdk::ColorManagement
