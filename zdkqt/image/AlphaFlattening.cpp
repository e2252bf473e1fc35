#include "zdkqt/image/AlphaFlattening.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

namespace Zdk {

using namespace Surfaces;

namespace {

// Background per channel in memory order; the last entry faces the alpha
// channel, which is composited against 0 and dropped.
using ChannelBackground = std::array<float, 4>;

// Fixed-point arithmetic of the 8-bit loops: a 16-bit background term and a
// high-half product, so that results are the same bit for bit on every path.
std::uint16_t eightBitBackgroundTerm(float c)
{
    const float scaled = c * 65535.0f + 0.5f;
    // Out-of-range values convert to the integer "indefinite" value, whose low
    // half is 0, as the processor's truncating conversion does.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
        return 0;
    return static_cast<std::uint16_t>(static_cast<std::int32_t>(scaled) & 0xFFFF);
}

std::uint8_t flattenEightBit(std::uint8_t value, std::uint8_t alpha, std::uint16_t background)
{
    const std::uint32_t k = (255u - alpha) * 257u;
    std::uint32_t t = (k * background) >> 16;
    t = std::min(t + 128u, 65535u) >> 8;
    return static_cast<std::uint8_t>(std::min(value + t, 255u));
}

// x = a x (-c) + d, truncated and clamped to 16 signed bits, then offset into
// the unsigned range: the background term rounded as the vector loops do.
std::uint16_t flattenSixteenBit(std::uint16_t value, std::uint16_t alpha, float negatedColour, float offset)
{
    const float x = static_cast<float>(alpha) * negatedColour + offset;
    std::int32_t i = x > -32768.0f ? (x < 32767.0f ? static_cast<std::int32_t>(x) : 32767) : -32768;
    const std::uint32_t t = static_cast<std::uint32_t>(i + 32768) & 0xFFFFu;
    return static_cast<std::uint16_t>(std::min(value + t, 65535u));
}

template <class T>
T load(const std::uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

template <class T>
void store(std::uint8_t* bytes, T value)
{
    std::memcpy(bytes, &value, sizeof(T));
}

// Four RGBA8 or BGRA8 pixels per step with the 16-bit arithmetic of
// flattenEightBit: the high half of the unsigned product, a saturating
// rounding add, and the final clamp to 255 by unsigned saturation on packing.
// Returns how many pixels of the row it handled.
std::uint32_t flattenFourChannelGroups(const std::uint8_t* in, std::uint8_t* out, std::uint32_t width,
                                       const std::array<std::uint16_t, 3>& terms)
{
    const __m128i background = _mm_setr_epi16(static_cast<short>(terms[0]), static_cast<short>(terms[1]),
                                              static_cast<short>(terms[2]), 0, static_cast<short>(terms[0]),
                                              static_cast<short>(terms[1]), static_cast<short>(terms[2]), 0);
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi16(255);
    const __m128i replicate = _mm_set1_epi16(257);
    const __m128i rounding = _mm_set1_epi16(128);
    const auto flattenTwoPixels = [&](__m128i values) {
        __m128i alpha = _mm_shufflelo_epi16(values, _MM_SHUFFLE(3, 3, 3, 3));
        alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i k = _mm_mullo_epi16(_mm_sub_epi16(opaque, alpha), replicate);
        __m128i t = _mm_mulhi_epu16(k, background);
        t = _mm_srli_epi16(_mm_adds_epu16(t, rounding), 8);
        return _mm_add_epi16(values, t);
    };
    const std::uint32_t groups = width / 4;
    alignas(16) std::uint8_t flattened[16];
    for (std::uint32_t g = 0; g < groups; ++g, in += 16, out += 12) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i low = flattenTwoPixels(_mm_unpacklo_epi8(pixels, zero));
        const __m128i high = flattenTwoPixels(_mm_unpackhi_epi8(pixels, zero));
        _mm_store_si128(reinterpret_cast<__m128i*>(flattened), _mm_packus_epi16(low, high));
        for (int p = 0; p < 4; ++p)
            std::memcpy(out + 3 * p, flattened + 4 * p, 3);
    }
    return groups * 4;
}

void flattenEightBitRows(const Surface& input, Surface& output, const ChannelBackground& background)
{
    const std::uint32_t inChannels = pixelFormatChannelCount(input.format());
    const std::uint32_t colourChannels = inChannels - 1;
    std::array<std::uint16_t, 3> terms{};
    for (std::uint32_t c = 0; c < colourChannels; ++c)
        terms[c] = eightBitBackgroundTerm(background[c]);
    for (std::uint32_t y = 0; y < input.height(); ++y) {
        const std::uint8_t* in = input.row(y);
        std::uint8_t* out = output.row(y);
        const std::uint32_t done = inChannels == 4 ? flattenFourChannelGroups(in, out, input.width(), terms) : 0;
        in += std::size_t{done} * inChannels;
        out += std::size_t{done} * colourChannels;
        for (std::uint32_t x = done; x < input.width(); ++x, in += inChannels, out += colourChannels) {
            const std::uint8_t alpha = in[colourChannels];
            for (std::uint32_t c = 0; c < colourChannels; ++c)
                out[c] = flattenEightBit(in[c], alpha, terms[c]);
        }
    }
}

void flattenSixteenBitRows(const Surface& input, Surface& output, const ChannelBackground& background, float mean)
{
    const std::uint32_t inChannels = pixelFormatChannelCount(input.format());
    const std::uint32_t colourChannels = inChannels - 1;
    std::array<float, 3> negated{};
    std::array<float, 3> offsets{};
    if (colourChannels == 1) {
        negated[0] = -mean; // ((b + g) + r) / -3, the same value
        offsets[0] = (mean * 65535.0f - 32768.0f) + 0.5f;
    } else {
        for (std::uint32_t c = 0; c < colourChannels; ++c) {
            negated[c] = -background[c];
            offsets[c] = background[c] * 65535.0f + -32767.5f;
        }
    }
    for (std::uint32_t y = 0; y < input.height(); ++y) {
        const std::uint8_t* in = input.row(y);
        std::uint8_t* out = output.row(y);
        for (std::uint32_t x = 0; x < input.width(); ++x, in += 2 * inChannels, out += 2 * colourChannels) {
            const auto alpha = load<std::uint16_t>(in + 2 * colourChannels);
            for (std::uint32_t c = 0; c < colourChannels; ++c)
                store(out + 2 * c, flattenSixteenBit(load<std::uint16_t>(in + 2 * c), alpha, negated[c], offsets[c]));
        }
    }
}

void flattenFloatRows(const Surface& input, Surface& output, const ChannelBackground& background)
{
    const std::uint32_t inChannels = pixelFormatChannelCount(input.format());
    const std::uint32_t colourChannels = inChannels - 1;
    for (std::uint32_t y = 0; y < input.height(); ++y) {
        const std::uint8_t* in = input.row(y);
        std::uint8_t* out = output.row(y);
        for (std::uint32_t x = 0; x < input.width(); ++x, in += 4 * inChannels, out += 4 * colourChannels) {
            const float alpha = load<float>(in + 4 * colourChannels);
            for (std::uint32_t c = 0; c < colourChannels; ++c)
                store(out + 4 * c, (1.0f - alpha) * background[c] + load<float>(in + 4 * c));
        }
    }
}

} // namespace

Surface flattenAlphaOverColor(const Surface& input, const Rgb& background)
{
    const PixelFormat format = input.format();
    const std::uint32_t channels = pixelFormatChannelCount(format);
    if (input.isEmpty() || channels < 2)
        return {};
    const PixelFormat outFormat = pixelFormatFromComponents(pixelFormatComponentType(format), channels - 1);
    Surface output(SurfaceLayout(input.width(), input.height(), outFormat), surfaceAlignment);
    if (output.isEmpty())
        return output;

    constexpr float blackTolerance = 0.00001f;
    if (std::abs(background.red) <= blackTolerance && std::abs(background.green) <= blackTolerance
        && std::abs(background.blue) <= blackTolerance) {
        input.convertInto(output);
        return output;
    }

    const float mean = ((background.blue + background.green) + background.red) / 3.0f;
    const ChannelBackground perChannel = channels == 2
        ? ChannelBackground{mean, 0.0f, 0.0f, 0.0f}
        : ChannelBackground{background.red, background.green, background.blue, 0.0f};
    switch (format) {
    case PF_LUMALPHA8:
    case PF_RGBA8:
    case PF_BGRA8: flattenEightBitRows(input, output, perChannel); break;
    case PF_LUMALPHA16:
    case PF_RGBA16: flattenSixteenBitRows(input, output, perChannel, mean); break;
    case PF_LUMALPHA32F:
    case PF_RGBA32F: flattenFloatRows(input, output, perChannel); break;
    default: input.convertInto(output); break;
    }
    return output;
}

} // namespace Zdk
