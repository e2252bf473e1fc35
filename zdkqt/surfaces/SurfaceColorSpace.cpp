// Re-encoding between linear and sRGB values, with straight or premultiplied
// alpha, and premultiplication by alpha. Formats are never changed.
#include "zdkqt/surfaces/PixelValues.h"
#include "zdkqt/surfaces/Surface.h"

#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>

namespace Zdk::Surfaces {

namespace {

using namespace ComponentValues;

using ByteTable = std::array<std::uint8_t, 256>;

// round(255 x curve(i / 255)), computed exactly with halves rounding up.
template <class Curve>
ByteTable makeTable(Curve curve)
{
    ByteTable table{};
    for (int i = 0; i < 256; ++i)
        table[i] = std::uint8_t(std::floor(255.0 * curve(i / 255.0) + 0.5));
    return table;
}

const ByteTable& encodeTable()
{
    static const ByteTable table = makeTable(
        [](double x) { return x <= 0.0031308 ? x * 12.92 : std::pow(x, 1.0 / 2.4) * 1.055 - 0.055; });
    return table;
}

const ByteTable& decodeTable()
{
    static const ByteTable table = makeTable(
        [](double y) { return y <= 0.04045 ? y / 12.92 : std::pow((y + 0.055) / 1.055, 2.4); });
    return table;
}

enum class Curve { Encode, Decode };

float applyCurve(Curve curve, float value)
{
    return curve == Curve::Encode ? encodeSrgb(value) : decodeSrgb(value);
}

// Per component type: the stored storage type, the normalised value of a
// stored component and the stored value of a normalised one, the straight
// re-encoding and premultiplication.
struct EightBit {
    using Storage = std::uint8_t;
    static float normalised(Storage v) { return float(v) / 255.0f; }
    static Storage stored(float y) { return y < 0.0f ? 0 : y > 1.0f ? 255 : Storage(y * 255.0f + 0.5f); }
    static Storage straight(Curve curve, Storage v) { return (curve == Curve::Encode ? encodeTable() : decodeTable())[v]; }
    static Storage premultiply(Storage c, Storage a) { return Storage((std::uint32_t(c) * a * 257u + 32896u) >> 16); }
};
struct SixteenBit {
    using Storage = std::uint16_t;
    static float normalised(Storage v) { return float(v) / 65535.0f; }
    static Storage stored(float y) { return y < 0.0f ? 0 : y > 1.0f ? 65535 : Storage(y * 65535.0f + 0.5f); }
    static Storage straight(Curve curve, Storage v) { return stored(applyCurve(curve, normalised(v))); }
    static Storage premultiply(Storage c, Storage a)
    {
        const std::uint32_t t = std::uint32_t(c) * a;
        return Storage((t + (t >> 16) + 32768u) >> 16);
    }
};
struct HalfFloat {
    using Storage = std::uint16_t;
    static float normalised(Storage v) { return halfToFloat(v); }
    static Storage stored(float y) { return floatToHalf(y); }
    static Storage straight(Curve curve, Storage v) { return stored(applyCurve(curve, normalised(v))); }
    static Storage premultiply(Storage c, Storage a) { return floatToHalf(halfToFloat(c) * halfToFloat(a)); }
};
struct Float {
    using Storage = float;
    static float normalised(Storage v) { return v; }
    static Storage stored(float y) { return y; }
    static Storage straight(Curve curve, Storage v) { return applyCurve(curve, v); }
    static Storage premultiply(Storage c, Storage a) { return c * a; }
};

template <class Rules>
typename Rules::Storage premultipliedValue(Curve curve, typename Rules::Storage c, float alpha)
{
    return Rules::stored(applyCurve(curve, Rules::normalised(c) * (1.0f / alpha)) * alpha);
}

enum class Operation { Straight, Premultiplied, Premultiply };

template <class Rules, int Channels, Operation Op>
void walkPixels(const Surface& source, Surface& destination, Curve curve)
{
    using T = typename Rules::Storage;
    constexpr bool hasAlpha = Channels == 2 || Channels == 4;
    constexpr int colours = hasAlpha ? Channels - 1 : Channels;
    static_assert(Op != Operation::Premultiply || hasAlpha, "nothing to multiply by");
    for (std::uint32_t y = 0; y < source.height(); ++y) {
        const std::uint8_t* in = source.row(y);
        std::uint8_t* out = destination.row(y);
        for (std::uint32_t x = 0; x < source.width(); ++x, in += Channels * sizeof(T), out += Channels * sizeof(T)) {
            if constexpr (Op == Operation::Straight || !hasAlpha) {
                for (int c = 0; c < colours; ++c)
                    store<T>(out + c * sizeof(T), Rules::straight(curve, load<T>(in + c * sizeof(T))));
            } else {
                const T a = load<T>(in + colours * sizeof(T));
                const float alpha = Rules::normalised(a);
                for (int c = 0; c < colours; ++c) {
                    const T v = load<T>(in + c * sizeof(T));
                    T result;
                    if constexpr (Op == Operation::Premultiply)
                        result = Rules::premultiply(v, a);
                    else
                        result = alpha == 0.0f ? T(0) : premultipliedValue<Rules>(curve, v, alpha);
                    store<T>(out + c * sizeof(T), result);
                }
            }
            if constexpr (hasAlpha)
                store<T>(out + colours * sizeof(T), load<T>(in + colours * sizeof(T)));
        }
    }
}

template <Operation Op, class Rules>
void walkByChannels(const Surface& source, Surface& destination, Curve curve)
{
    // Premultiplying leaves formats without alpha unwritten.
    switch (pixelFormatChannelCount(source.format())) {
    case 1:
        if constexpr (Op != Operation::Premultiply)
            walkPixels<Rules, 1, Op>(source, destination, curve);
        break;
    case 2: walkPixels<Rules, 2, Op>(source, destination, curve); break;
    case 3:
        if constexpr (Op != Operation::Premultiply)
            walkPixels<Rules, 3, Op>(source, destination, curve);
        break;
    case 4: walkPixels<Rules, 4, Op>(source, destination, curve); break;
    default: break;
    }
}

template <Operation Op>
void walk(const Surface& source, Surface& destination, Curve curve)
{
    switch (pixelFormatComponentType(source.format())) {
    case PF_LUM8: walkByChannels<Op, EightBit>(source, destination, curve); break;
    case PF_LUM16: walkByChannels<Op, SixteenBit>(source, destination, curve); break;
    case PF_LUM16F: walkByChannels<Op, HalfFloat>(source, destination, curve); break;
    case PF_LUM32F: walkByChannels<Op, Float>(source, destination, curve); break;
    default: break;
    }
}

// Allocates an empty destination like the source; false when nothing can be
// written (unknown format, or a destination of another format or size).
bool prepare(const Surface& source, Surface& destination, std::optional<ColorSpace> colorSpace)
{
    if (source.isEmpty() || source.format() == PF_UNKNOWN)
        return false;
    if (destination.isEmpty()) {
        SurfaceLayout layout = source.layout;
        if (colorSpace)
            layout.colorSpace = *colorSpace;
        destination = Surface(layout, surfaceAlignment);
    }
    return destination.format() == source.format() && destination.size() == source.size();
}

void recode(const Surface& source, Surface& destination, Curve curve, ColorSpace colorSpace)
{
    if (!prepare(source, destination, colorSpace))
        return;
    if (source.layout.alphaFormat == AF_PREMULT)
        walk<Operation::Premultiplied>(source, destination, curve);
    else
        walk<Operation::Straight>(source, destination, curve);
}

} // namespace

float encodeSrgb(float linear)
{
    return linear <= 0.0031308f ? linear * 12.92f : std::pow(linear, 0.41666666f) * 1.055f - 0.055f;
}

float decodeSrgb(float encoded)
{
    return encoded <= 0.04045f ? encoded / 12.92f : std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t linearToSrgb(std::uint8_t value)
{
    return encodeTable()[value];
}
std::uint8_t srgbToLinear(std::uint8_t value)
{
    return decodeTable()[value];
}
std::uint16_t linearToSrgb16(std::uint16_t value)
{
    return SixteenBit::straight(Curve::Encode, value);
}
std::uint16_t srgbToLinear16(std::uint16_t value)
{
    return SixteenBit::straight(Curve::Decode, value);
}
std::uint16_t linearToSrgbHalf(std::uint16_t value)
{
    return HalfFloat::straight(Curve::Encode, value);
}
std::uint16_t srgbToLinearHalf(std::uint16_t value)
{
    return HalfFloat::straight(Curve::Decode, value);
}

void writeUnorm8(const float* colour, std::uint32_t count, std::uint8_t* out)
{
    for (std::uint32_t c = 0; c < count; ++c)
        out[c] = toUnorm8(colour[c]);
}

void writeUnorm16(const float* colour, std::uint32_t count, std::uint8_t* out)
{
    for (std::uint32_t c = 0; c < count; ++c)
        store<std::uint16_t>(out + 2 * c, toUnorm16(colour[c]));
}

void writeHalf(const float* colour, std::uint32_t count, std::uint8_t* out)
{
    for (std::uint32_t c = 0; c < count; ++c)
        store<std::uint16_t>(out + 2 * c, toHalf(colour[c]));
}

Float4 readUnorm8(std::uint8_t value)
{
    const float v = float(value) / 255.0f;
    return {{v, v, v, v}};
}

Float4 readUnorm16(std::uint16_t value)
{
    const float v = float(value) / 65535.0f;
    return {{v, v, v, v}};
}

Float4 readHalf(std::uint16_t value)
{
    const float v = halfToFloat(value);
    return {{v, v, v, v}};
}

void Surface::toSrgb(Surface& destination) const
{
    recode(*this, destination, Curve::Encode, CS_SRGB);
}

void Surface::toLinear(Surface& destination) const
{
    recode(*this, destination, Curve::Decode, CS_LINEAR);
}

void Surface::premultiply(Surface& destination) const
{
    if (prepare(*this, destination, std::nullopt))
        walk<Operation::Premultiply>(*this, destination, Curve::Encode);
}

} // namespace Zdk::Surfaces
