#pragma once
// An independent, one-pixel-at-a-time statement of the conversion rules, for
// checking the kernels on random images.
#include "zdkqt/surfaces/HalfFloat.h"
#include "zdkqt/surfaces/Surface.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace Zdk::Testing {

using namespace Surfaces;

// One component as its raw bits.
using Raw = std::uint32_t;

inline int typeIndex(PixelFormat format)
{
    switch (pixelFormatComponentType(format)) {
    case PF_LUM8: return 0;
    case PF_LUM16: return 1;
    case PF_LUM16F: return 2;
    default: return 3;
    }
}

inline float asFloat(Raw raw)
{
    return std::bit_cast<float>(raw);
}

inline Raw referenceFastHalf(float v)
{
    const Raw bits = std::bit_cast<Raw>(v);
    return ((bits >> 31) << 15) | (((bits >> 30) & 1) << 14) | ((bits >> 13) & 0x3FFF);
}

inline float referenceUnit(float v)
{
    if (std::isnan(v) || v < 0.0f)
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// The component rule from one type (index 0 8-bit, 1 16-bit, 2 half, 3 float)
// to another, as stated for the scalar path.
inline Raw referenceComponent(int from, int to, Raw v)
{
    if (from == to)
        return v;
    const auto halfTo8 = [](Raw h) -> Raw {
        if (h == 0 || (h & 0x8000))
            return 0;
        if (h >= 0x3C00)
            return 255;
        return ((h & 0x3FF) | 0x400) >> (17 - ((h >> 10) & 0x1F));
    };
    const auto halfTo16 = [](Raw h) -> Raw {
        if (h == 0 || (h & 0x8000))
            return 0;
        if (h >= 0x3C00)
            return 65535;
        const Raw m = (h & 0x3FF) | 0x400, e = (h >> 10) & 0x1F;
        return (e < 9 ? m >> (9 - e) : m << (e - 9)) & 0xFFFF;
    };
    switch (from * 4 + to) {
    case 0 * 4 + 1: return v * 257;
    case 0 * 4 + 2: return referenceFastHalf(float(v) * std::bit_cast<float>(0x3B808081u));
    case 0 * 4 + 3: return std::bit_cast<Raw>(float(v) / 255.0f);
    case 1 * 4 + 0: return v >> 8;
    case 1 * 4 + 2: return v == 1 ? 0 : referenceFastHalf(float(v) * std::bit_cast<float>(0x37800080u));
    case 1 * 4 + 3: return std::bit_cast<Raw>(float(v) / 65535.0f);
    case 2 * 4 + 0: return halfTo8(v);
    case 2 * 4 + 1: return halfTo16(v);
    case 2 * 4 + 3: return std::bit_cast<Raw>(halfToFloat(std::uint16_t(v)));
    case 3 * 4 + 0: return Raw(referenceUnit(asFloat(v)) * 255.0f + 0.5f);
    case 3 * 4 + 1: return Raw(referenceUnit(asFloat(v)) * 65535.0f + 0.5f);
    default: return floatToHalf(asFloat(v));
    }
}

// The vector paths multiply by the reciprocal where the scalar ones divide,
// and round float-to-half ties to even: one step apart at most.
inline bool componentMatches(int from, int to, Raw expected, Raw actual)
{
    if (expected == actual)
        return true;
    if ((from == 0 || from == 1) && to == 3)
        return std::bit_cast<Raw>(std::nextafter(asFloat(expected), 2.0f)) == actual
               || std::bit_cast<Raw>(std::nextafter(asFloat(expected), -2.0f)) == actual;
    // The processor's half conversion quiets signalling NaNs.
    if (from == 2 && to == 3)
        return std::isnan(asFloat(expected)) && (expected | 0x400000u) == actual;
    if (from == 3 && to == 2)
        return (expected & 0x8000) == (actual & 0x8000) && (expected + 1 == actual || actual + 1 == expected);
    return false;
}

inline Raw loadRaw(const std::uint8_t* at, int type)
{
    switch (type) {
    case 0: return *at;
    case 1:
    case 2: {
        std::uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
    }
    default: {
        Raw v;
        std::memcpy(&v, at, 4);
        return v;
    }
    }
}

inline void storeRaw(std::uint8_t* at, int type, Raw v)
{
    const std::size_t bytes = type == 0 ? 1 : type == 3 ? 4 : 2;
    std::memcpy(at, &v, bytes); // little-endian
}

inline Raw opaqueOf(int type)
{
    const Raw values[] = {255, 65535, 0x3C00, std::bit_cast<Raw>(1.0f)};
    return values[type];
}

inline Raw greyOf(int type, Raw c0, Raw c1, Raw c2)
{
    switch (type) {
    case 0: return ((c0 + c1 + c2) * 21845 + 32000) >> 16;
    case 1: return (c0 + c1 + c2 + 1) / 3;
    case 2: {
        const float g = ((halfToFloat(std::uint16_t(c1)) + halfToFloat(std::uint16_t(c0))) + halfToFloat(std::uint16_t(c2)))
                        * 0.33333334f;
        return floatToHalf(g);
    }
    default: return std::bit_cast<Raw>(((asFloat(c1) + asFloat(c0)) + asFloat(c2)) * std::bit_cast<float>(0x3EAAAAABu));
    }
}

// Pixel (x, y) of `target` as the rules give it from `source`: components
// first (in red-first order), then the channel count, then the target order.
inline std::vector<Raw> referencePixel(const Surface& source, PixelFormat target, std::uint32_t x, std::uint32_t y)
{
    const int from = typeIndex(source.format()), to = typeIndex(target);
    const std::uint32_t inChannels = pixelFormatChannelCount(source.format());
    const std::uint32_t outChannels = pixelFormatChannelCount(target);
    const std::size_t inBytes = pixelFormatBytesPerComponent(source.format());
    std::vector<Raw> c(inChannels);
    for (std::uint32_t i = 0; i < inChannels; ++i)
        c[i] = referenceComponent(from, to, loadRaw(source.row(y) + (std::size_t(x) * inChannels + i) * inBytes, from));
    if (pixelFormatIsBGR(source.format()))
        std::swap(c[0], c[2]);
    std::vector<Raw> out(outChannels);
    const bool inColour = inChannels >= 3, inAlpha = inChannels == 2 || inChannels == 4;
    const Raw alpha = inAlpha ? c[inChannels - 1] : opaqueOf(to);
    const Raw grey = inColour ? greyOf(to, c[0], c[1], c[2]) : c[0];
    if (outChannels <= 2) {
        out[0] = inChannels == outChannels ? c[0] : grey;
        if (outChannels == 2)
            out[1] = alpha;
    } else {
        for (int i = 0; i < 3; ++i)
            out[i] = inColour ? c[i] : c[0];
        if (outChannels == 4)
            out[3] = alpha;
    }
    if (pixelFormatIsBGR(target))
        std::swap(out[0], out[2]);
    return out;
}

// Random bytes, with floats drawn from a range around [0, 1] and a few
// special values, so that every rule sees its edges.
inline Surface randomSurface(std::uint32_t width, std::uint32_t height, PixelFormat format, std::mt19937& random)
{
    Surface surface(SurfaceLayout(width, height, format), surfaceAlignment);
    const int type = typeIndex(format);
    const std::uint32_t values = surface.rowBytes() / pixelFormatBytesPerComponent(format);
    std::uniform_real_distribution<float> unit(-0.25f, 1.25f);
    const float specials[] = {0.0f, 1.0f, 0.5f, -0.0f, NAN, INFINITY, 70000.0f};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t i = 0; i < values; ++i) {
            Raw v = random();
            if (type == 3) {
                const float f = random() % 16 == 0 ? specials[random() % 7] : unit(random);
                v = std::bit_cast<Raw>(f);
            } else if (type == 2 && random() % 2) {
                v = floatToHalf(unit(random));
            }
            storeRaw(surface.row(y) + i * pixelFormatBytesPerComponent(format), type, v);
        }
    }
    return surface;
}

} // namespace Zdk::Testing
