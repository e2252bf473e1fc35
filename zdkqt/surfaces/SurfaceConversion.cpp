// Generic pixel-format conversion: per row, the components are rescaled to the
// target component type, then the channel count is changed (grey from the
// mean of the colour channels, opaque alpha where none existed), and the blue-
// first 8-bit formats are reordered on the way in and out.
#include "zdkqt/surfaces/HalfFloat.h"
#include "zdkqt/surfaces/Surface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace Zdk::Surfaces {

namespace {

struct Half {
    std::uint16_t bits;
};

template <class T>
T loadComponent(const std::uint8_t* bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}

// Truncating float-to-half narrowing, exact enough for the normalised values
// of 8- and 16-bit components: keeps the sign, the top exponent bit, the four
// low exponent bits and the ten high mantissa bits.
Half fastHalf(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return Half{static_cast<std::uint16_t>(((bits >> 16) & 0xC000u) | ((bits >> 13) & 0x3FFFu))};
}

float clampUnit(float value)
{
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f; // NaN fails the test and gives 0
}

template <class D>
struct ComponentFrom;

template <>
struct ComponentFrom<std::uint8_t> {
    static std::uint8_t from(std::uint8_t v) { return v; }
    static std::uint8_t from(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }
    static std::uint8_t from(Half h)
    {
        if (h.bits == 0 || (h.bits & 0x8000u))
            return 0;
        if (h.bits >= 0x3C00u)
            return 255;
        const unsigned mantissa = (h.bits & 0x3FFu) | 0x400u;
        const unsigned exponent = (h.bits >> 10) & 0x1Fu;
        return static_cast<std::uint8_t>(mantissa >> (17 - exponent));
    }
    static std::uint8_t from(float v) { return static_cast<std::uint8_t>(clampUnit(v) * 255.0f + 0.5f); }
};

template <>
struct ComponentFrom<std::uint16_t> {
    static std::uint16_t from(std::uint8_t v) { return static_cast<std::uint16_t>(v * 257); }
    static std::uint16_t from(std::uint16_t v) { return v; }
    static std::uint16_t from(Half h)
    {
        if (h.bits == 0 || (h.bits & 0x8000u))
            return 0;
        if (h.bits >= 0x3C00u)
            return 65535;
        const unsigned mantissa = (h.bits & 0x3FFu) | 0x400u;
        const unsigned exponent = (h.bits >> 10) & 0x1Fu;
        return static_cast<std::uint16_t>(exponent < 9 ? mantissa >> (9 - exponent) : mantissa << (exponent - 9));
    }
    static std::uint16_t from(float v) { return static_cast<std::uint16_t>(clampUnit(v) * 65535.0f + 0.5f); }
};

template <>
struct ComponentFrom<Half> {
    static Half from(std::uint8_t v) { return fastHalf(v * (1.0f / 255.0f)); }
    // 1/65535 would truncate to a subnormal-looking pattern, so it becomes 0.
    static Half from(std::uint16_t v) { return v == 1 ? Half{0} : fastHalf(v * (1.0f / 65535.0f)); }
    static Half from(Half h) { return h; }
    static Half from(float v) { return Half{floatToHalf(v)}; }
};

template <>
struct ComponentFrom<float> {
    static float from(std::uint8_t v) { return v / 255.0f; }
    static float from(std::uint16_t v) { return v / 65535.0f; }
    static float from(Half h) { return halfToFloat(h.bits); }
    static float from(float v) { return v; }
};

template <class T>
struct ChannelRules;

template <>
struct ChannelRules<std::uint8_t> {
    static constexpr std::uint8_t opaque = 255;
    static std::uint8_t grey(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2)
    {
        return static_cast<std::uint8_t>(((std::uint32_t{c0} + c1 + c2) * 21845u + 32000u) >> 16);
    }
};

template <>
struct ChannelRules<std::uint16_t> {
    static constexpr std::uint16_t opaque = 65535;
    static std::uint16_t grey(std::uint16_t c0, std::uint16_t c1, std::uint16_t c2)
    {
        return static_cast<std::uint16_t>((std::uint32_t{c0} + c1 + c2 + 1u) / 3u);
    }
};

template <>
struct ChannelRules<float> {
    static constexpr float opaque = 1.0f;
    static float grey(float c0, float c1, float c2) { return ((c1 + c0) + c2) * 0.33333334f; }
};

template <>
struct ChannelRules<Half> {
    static constexpr Half opaque{0x3C00};
    static Half grey(Half c0, Half c1, Half c2)
    {
        return Half{floatToHalf(ChannelRules<float>::grey(halfToFloat(c0.bits), halfToFloat(c1.bits), halfToFloat(c2.bits)))};
    }
};

// Rescales `count` components from type S to type D.
template <class S, class D>
void convertComponents(const std::uint8_t* source, D* destination, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        destination[i] = ComponentFrom<D>::from(loadComponent<S>(source + i * sizeof(S)));
}

template <class T>
void swapFirstAndThird(T* pixels, std::uint32_t channels, std::uint32_t width)
{
    for (std::uint32_t x = 0; x < width; ++x)
        std::swap(pixels[x * channels], pixels[x * channels + 2]);
}

template <class T>
void convertChannelCount(const T* in, std::uint32_t inChannels, T* out, std::uint32_t outChannels, std::uint32_t width)
{
    using Rules = ChannelRules<T>;
    for (std::uint32_t x = 0; x < width; ++x, in += inChannels, out += outChannels) {
        const bool inColor = inChannels >= 3;
        const T grey = inColor ? Rules::grey(in[0], in[1], in[2]) : in[0];
        const bool inAlpha = inChannels == 2 || inChannels == 4;
        const T alpha = inAlpha ? in[inChannels - 1] : Rules::opaque;
        switch (outChannels) {
        case 1: out[0] = grey; break;
        case 2: out[0] = grey; out[1] = alpha; break;
        case 3:
        case 4:
            for (int c = 0; c < 3; ++c)
                out[c] = inColor ? in[c] : in[0];
            if (outChannels == 4)
                out[3] = alpha;
            break;
        default: break;
        }
    }
}

template <class D>
struct RowConverter {
    std::vector<D> components;
    std::vector<D> channels;

    void run(const Surface& source, Surface& destination)
    {
        const PixelFormat from = source.format();
        const PixelFormat to = destination.format();
        const std::uint32_t inChannels = pixelFormatChannelCount(from);
        const std::uint32_t outChannels = pixelFormatChannelCount(to);
        const std::uint32_t width = source.width();
        const std::uint32_t height = source.height();
        components.resize(std::size_t{width} * inChannels);
        channels.resize(std::size_t{width} * outChannels);
        const auto convertRow = componentConverter(pixelFormatComponentType(from));
        for (std::uint32_t y = 0; y < height; ++y) {
            convertRow(source.row(y), components.data(), components.size());
            if (pixelFormatIsBGR(from))
                swapFirstAndThird(components.data(), inChannels, width);
            D* result = components.data();
            if (inChannels != outChannels) {
                convertChannelCount(components.data(), inChannels, channels.data(), outChannels, width);
                result = channels.data();
            }
            if (pixelFormatIsBGR(to))
                swapFirstAndThird(result, outChannels, width);
            std::memcpy(destination.row(y), result, std::size_t{width} * outChannels * sizeof(D));
        }
    }

    static void (*componentConverter(PixelFormat componentType))(const std::uint8_t*, D*, std::size_t)
    {
        switch (componentType) {
        case PF_LUM8: return &convertComponents<std::uint8_t, D>;
        case PF_LUM16: return &convertComponents<std::uint16_t, D>;
        case PF_LUM16F: return &convertComponents<Half, D>;
        default: return &convertComponents<float, D>;
        }
    }
};

void convertPixels(const Surface& source, Surface& destination, PixelFormat target)
{
    if (destination.isEmpty()) {
        SurfaceLayout layout = source.layout;
        layout.format = target;
        layout.pitch = pixelFormatRowPitch(layout.width, target, source.pitch() > 0);
        destination = Surface(layout, surfaceAlignment);
    }
    // A destination of another size would be read or written out of bounds.
    if (source.isEmpty() || destination.isEmpty() || source.width() != destination.width()
        || source.height() != destination.height())
        return;
    if (target == source.format()) {
        source.copyTo(destination);
        return;
    }
    if (source.format() == PF_UNKNOWN || target == PF_UNKNOWN)
        return;
    switch (pixelFormatComponentType(target)) {
    case PF_LUM8: RowConverter<std::uint8_t>().run(source, destination); break;
    case PF_LUM16: RowConverter<std::uint16_t>().run(source, destination); break;
    case PF_LUM16F: RowConverter<Half>().run(source, destination); break;
    case PF_LUM32F: RowConverter<float>().run(source, destination); break;
    default: break;
    }
}

} // namespace

void Surface::convertTo(Surface& destination, PixelFormat format, std::uint8_t /*ditherChannels*/) const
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
    convertPixels(*this, destination, format);
}

void Surface::convertInto(Surface& destination, std::uint8_t /*ditherChannels*/) const
{
    convertPixels(*this, destination, destination.format());
}

} // namespace Zdk::Surfaces
