// Conversion between any two pixel formats, as at most three of four steps:
// leave a blue-first order, change the component type, change the channel
// count, reach a blue-first order. Steps hand their result on through two
// temporaries; the last one writes the destination.
#include "platform/cpu_features.h"
#include "zdkqt/surfaces/ComponentKernels.h"

#include <immintrin.h>

#include <bit>
#include <type_traits>

namespace Zdk::Surfaces {

namespace {

using namespace ComponentValues;

enum ConversionStep : unsigned { SwapToRgb = 1, ComponentType = 2, ChannelCount = 4, SwapToBgr = 8 };

// One row of `width` pixels; the function is chosen once per step.
using PixelRow = void (*)(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width);

void forEachRow(const Surface& in, Surface& out, PixelRow row)
{
    for (std::uint32_t y = 0; y < in.height(); ++y)
        row(in.row(y), out.row(y), in.width());
}

void swap3Row(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; ++x, in += 3, out += 3) {
        const std::uint8_t c0 = in[0], c1 = in[1], c2 = in[2];
        out[0] = c2;
        out[1] = c1;
        out[2] = c0;
    }
}

// Four pixels per 16-byte load; the last four bytes of each load go back
// unchanged (so it also works in place), and loads stop where fewer than 16
// bytes of the row remain.
__attribute__((target("ssse3"))) void swap3RowSsse3(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15);
    std::uint32_t x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x), _mm_shuffle_epi8(pixels, order));
    }
    swap3Row(in + 3 * x, out + 3 * x, width - x);
}

void swap4RowScalar(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; ++x, in += 4, out += 4) {
        const std::uint32_t p = load<std::uint32_t>(in);
        store<std::uint32_t>(out, (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16));
    }
}

__attribute__((target("ssse3"))) void swap4RowSsse3(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width)
{
    const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    std::uint32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_shuffle_epi8(pixels, order));
    }
    swap4RowScalar(in + 4 * x, out + 4 * x, width - x);
}

PixelRow swapRow(PixelFormat format)
{
    if (pixelFormatComponentType(format) != PF_LUM8 || !pixelFormatIsColor(format))
        return nullptr;
    if (pixelFormatChannelCount(format) == 3)
        return Platform::hasCpuFeature(Platform::CpuSsse3) ? &swap3RowSsse3 : &swap3Row;
    return Platform::hasCpuFeature(Platform::CpuSsse3) ? &swap4RowSsse3 : &swap4RowScalar;
}

PixelFormat exchanged(PixelFormat format)
{
    switch (format) {
    case PF_RGB8: return PF_BGR8;
    case PF_BGR8: return PF_RGB8;
    case PF_RGBA8: return PF_BGRA8;
    case PF_BGRA8: return PF_RGBA8;
    default: return format;
    }
}

// Grey and opaque values of each component type.
struct EightBit {
    using T = std::uint8_t;
    static constexpr T opaque = 255;
    static T grey(T c0, T c1, T c2) { return T(((std::uint32_t(c0) + c1 + c2) * 21845u + 32000u) >> 16); }
};
struct SixteenBit {
    using T = std::uint16_t;
    static constexpr T opaque = 65535;
    static T grey(T c0, T c1, T c2) { return T((std::uint32_t(c0) + c1 + c2 + 1u) / 3u); }
};
struct FloatValue {
    using T = float;
    static constexpr T opaque = 1.0f;
    static T grey(T c0, T c1, T c2) { return ((c1 + c0) + c2) * 0.33333334f; }
};
struct HalfValue {
    using T = std::uint16_t;
    static constexpr T opaque = 0x3C00;
    static T grey(T c0, T c1, T c2)
    {
        return floatToHalf(FloatValue::grey(halfToFloat(c0), halfToFloat(c1), halfToFloat(c2)));
    }
};

template <class Rules, int In, int Out, bool Exchange>
void channelRow(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width)
{
    using T = typename Rules::T;
    for (std::uint32_t x = 0; x < width; ++x, in += In * sizeof(T), out += Out * sizeof(T)) {
        T c[4];
        std::memcpy(c, in, In * sizeof(T));
        T r[4];
        if constexpr (In <= 2) {
            const T alpha = In == 2 ? c[1] : Rules::opaque;
            if constexpr (Out == 1) {
                r[0] = c[0];
            } else if constexpr (Out == 2) {
                r[0] = c[0];
                r[1] = alpha;
            } else {
                r[0] = r[1] = r[2] = c[0];
                r[3] = alpha;
            }
        } else {
            const T alpha = In == 4 ? c[3] : Rules::opaque;
            if constexpr (Out <= 2) {
                r[0] = Rules::grey(c[0], c[1], c[2]);
                r[1] = alpha;
            } else {
                r[0] = Exchange ? c[2] : c[0];
                r[1] = c[1];
                r[2] = Exchange ? c[0] : c[2];
                r[3] = alpha;
            }
        }
        std::memcpy(out, r, Out * sizeof(T));
    }
}

// Three 8-bit channels to four, four pixels per 16-byte load (which stops
// where fewer than 16 bytes of the row remain).
template <bool Exchange>
__attribute__((target("ssse3"))) void threeToFourBytesSsse3(const std::uint8_t* in, std::uint8_t* out,
                                                              std::uint32_t width)
{
    const __m128i order = Exchange ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                                   : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    std::uint32_t x = 0;
    for (; x + 6 <= width; x += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_or_si128(_mm_shuffle_epi8(pixels, order), opaque));
    }
    channelRow<EightBit, 3, 4, Exchange>(in + 3 * x, out + 4 * x, width - x);
}

template <class Rules>
PixelRow channelRowOf(std::uint32_t in, std::uint32_t out, bool exchange)
{
    if constexpr (std::is_same_v<Rules, EightBit>) {
        if (in == 3 && out == 4 && Platform::hasCpuFeature(Platform::CpuSsse3))
            return exchange ? &threeToFourBytesSsse3<true> : &threeToFourBytesSsse3<false>;
    }
    switch (in * 10 + out) {
    case 12: return &channelRow<Rules, 1, 2, false>;
    case 13: return &channelRow<Rules, 1, 3, false>;
    case 14: return &channelRow<Rules, 1, 4, false>;
    case 21: return &channelRow<Rules, 2, 1, false>;
    case 23: return &channelRow<Rules, 2, 3, false>;
    case 24: return &channelRow<Rules, 2, 4, false>;
    case 31: return &channelRow<Rules, 3, 1, false>;
    case 32: return &channelRow<Rules, 3, 2, false>;
    case 34: return exchange ? &channelRow<Rules, 3, 4, true> : &channelRow<Rules, 3, 4, false>;
    case 41: return &channelRow<Rules, 4, 1, false>;
    case 42: return &channelRow<Rules, 4, 2, false>;
    case 43: return exchange ? &channelRow<Rules, 4, 3, true> : &channelRow<Rules, 4, 3, false>;
    default: return nullptr;
    }
}

PixelFormat channelCountTarget(PixelFormat source, std::uint32_t channels)
{
    if (channels == 3 && source == PF_BGRA8)
        return PF_BGR8;
    if (channels == 4 && source == PF_BGR8)
        return PF_BGRA8;
    return pixelFormatFromComponents(pixelFormatComponentType(source), channels);
}

bool holdsAtLeast(const Surface& surface, const Surface& size)
{
    return !surface.isEmpty() && surface.width() >= size.width() && surface.height() >= size.height();
}

void convertChannelCount(const Surface& source, Surface& destination, std::uint32_t channels)
{
    if (destination.isEmpty()) {
        SurfaceLayout layout = source.layout;
        layout.format = channelCountTarget(source.format(), channels);
        layout.pitch = pixelFormatRowPitch(layout.width, layout.format, source.pitch() > 0);
        destination = Surface(layout, surfaceAlignment);
    }
    const PixelFormat in = source.format();
    const PixelFormat out = destination.format();
    if (source.isEmpty() || !holdsAtLeast(destination, source) || pixelFormatChannelCount(out) != channels
        || pixelFormatComponentType(out) != pixelFormatComponentType(in))
        return;
    const bool exchange = pixelFormatIsBGR(in) != pixelFormatIsBGR(out);
    PixelRow row = nullptr;
    switch (pixelFormatComponentType(in)) {
    case PF_LUM8: row = channelRowOf<EightBit>(pixelFormatChannelCount(in), channels, exchange); break;
    case PF_LUM16: row = channelRowOf<SixteenBit>(pixelFormatChannelCount(in), channels, false); break;
    case PF_LUM16F: row = channelRowOf<HalfValue>(pixelFormatChannelCount(in), channels, false); break;
    case PF_LUM32F: row = channelRowOf<FloatValue>(pixelFormatChannelCount(in), channels, false); break;
    default: break;
    }
    if (row != nullptr)
        forEachRow(source, destination, row);
}

void convertPixels(const Surface& source, Surface& destination, PixelFormat target, std::uint8_t ditherChannels)
{
    if (target == source.format()) {
        source.copyTo(destination);
        return;
    }
    unsigned plan = 0;
    if (pixelFormatComponentType(source.format()) != pixelFormatComponentType(target)) {
        plan |= ComponentType;
        if (pixelFormatIsBGR(source.format()))
            plan |= SwapToRgb;
    }
    if (pixelFormatChannelCount(source.format()) != pixelFormatChannelCount(target))
        plan |= ChannelCount;
    // A change of channel count produces the right channel order itself.
    if (!(plan & ChannelCount)) {
        if (plan & ComponentType) {
            if (pixelFormatIsBGR(target))
                plan |= SwapToBgr;
        } else if (pixelFormatIsBGR(source.format()) != pixelFormatIsBGR(target)) {
            plan |= SwapToBgr;
        }
    }
    const int steps = std::popcount(plan);
    Surface temporaries[2];
    const Surface* reading = &source;
    int readingTemporary = -1;
    int done = 0;
    for (const ConversionStep step : {SwapToRgb, ComponentType, ChannelCount, SwapToBgr}) {
        if (!(plan & step))
            continue;
        Surface* writing = &destination;
        int writingTemporary = -1;
        if (++done < steps) {
            writingTemporary = readingTemporary == 0 ? 1 : 0;
            writing = &temporaries[writingTemporary];
            writing->reset();
        }
        switch (step) {
        case SwapToRgb:
        case SwapToBgr: reading->swapRedBlueTo(*writing); break;
        case ComponentType:
            reading->convertComponentType(*writing, pixelFormatComponentType(target), ditherChannels);
            break;
        case ChannelCount:
            if (writing->isEmpty()) {
                SurfaceLayout layout = reading->layout;
                layout.format = target;
                layout.pitch = pixelFormatRowPitch(layout.width, target, true);
                *writing = Surface(layout, surfaceAlignment);
            }
            convertChannelCount(*reading, *writing, pixelFormatChannelCount(target));
            break;
        }
        reading = writing;
        readingTemporary = writingTemporary;
    }
}

} // namespace

void Surface::swapRedBlueTo(Surface& destination) const
{
    if (destination.isEmpty()) {
        SurfaceLayout layout = this->layout;
        layout.format = exchanged(layout.format);
        destination = Surface(layout, surfaceAlignment);
    }
    swapRedBlueInto(destination);
}

void Surface::swapRedBlueInto(Surface& destination) const
{
    if (isEmpty() || !holdsAtLeast(destination, *this) || destination.bytesPerPixel() != bytesPerPixel())
        return;
    if (const PixelRow row = swapRow(format()))
        forEachRow(*this, destination, row);
    else
        copyTo(destination);
}

void Surface::convertTo(Surface& destination, PixelFormat format, std::uint8_t ditherChannels) const
{
    // No pixels to convert: never hand out an allocated but unwritten surface.
    if (isEmpty()) {
        destination = Surface();
        return;
    }
    SurfaceLayout target = layout;
    target.format = format;
    target.pitch = pixelFormatRowPitch(layout.width, format, layout.pitch > 0);
    destination = Surface(target, surfaceAlignment);
    if (this->format() == PF_UNKNOWN) {
        destination.clear();
        return;
    }
    convertPixels(*this, destination, format, ditherChannels);
}

void Surface::convertInto(Surface& destination, std::uint8_t ditherChannels) const
{
    // A destination of another size would be read or written out of bounds.
    if (isEmpty() || (!destination.isEmpty() && destination.size() != size()))
        return;
    convertPixels(*this, destination, destination.format(), ditherChannels);
}

} // namespace Zdk::Surfaces
