// Sierra error diffusion with a small deterministic noise, for conversions to
// a component type with fewer steps. Each dithered component is quantised
// from its value plus noise plus the error diffused into it; the error it
// spreads is the difference between its plain value and what was written.
#include "zdkqt/surfaces/ComponentKernels.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace Zdk::Surfaces::ComponentKernels {

namespace {

using namespace ComponentValues;

// Clamps to [0, high]; a NaN gives 0.
float clampTo(float value, float high)
{
    return value > 0.0f ? (value < high ? value : high) : 0.0f;
}

struct SixteenToEight {
    using Out = std::uint8_t;
    static constexpr float noiseOffset = 128.0f;
    static float read(const std::uint8_t* row, std::size_t i) { return float(load<std::uint16_t>(row + 2 * i)); }
    static Out quantise(float v) { return Out(std::uint32_t(clampTo(v, 65535.0f)) >> 8); }
    static float reconstruct(Out out) { return float(std::uint32_t(out) * 257u); }
};

struct HalfToEight {
    using Out = std::uint8_t;
    static constexpr float noiseOffset = 1.0f / 512.0f;
    static float read(const std::uint8_t* row, std::size_t i) { return halfToFloat(load<std::uint16_t>(row + 2 * i)); }
    static Out quantise(float v) { return halfTo8(floatToHalf(clampTo(v, 65504.0f))); }
    static float reconstruct(Out out) { return halfToFloat(fastHalf(float(out) * r255)); }
};

struct FloatToEight {
    using Out = std::uint8_t;
    static constexpr float noiseOffset = 1.0f / 512.0f;
    static float read(const std::uint8_t* row, std::size_t i) { return load<float>(row + 4 * i); }
    static Out quantise(float v) { return Out(clampUnit(clampTo(v, FLT_MAX)) * 255.0f + 0.5f); }
    static float reconstruct(Out out) { return float(out) / 255.0f; }
};

struct FloatToSixteen {
    using Out = std::uint16_t;
    static constexpr float noiseOffset = 1.0f / 131072.0f;
    static float read(const std::uint8_t* row, std::size_t i) { return load<float>(row + 4 * i); }
    static Out quantise(float v) { return Out(clampUnit(clampTo(v, FLT_MAX)) * 65535.0f + 0.5f); }
    static float reconstruct(Out out) { return float(out) / 65535.0f; }
};

struct SixteenToHalf {
    using Out = std::uint16_t;
    static constexpr float noiseOffset = 8.0f;
    static float read(const std::uint8_t* row, std::size_t i) { return float(load<std::uint16_t>(row + 2 * i)); }
    static Out quantise(float v) { return sixteenToHalf(std::uint16_t(clampTo(v, 65535.0f))); }
    static float reconstruct(Out out) { return float(halfTo16(out)); }
};

struct FloatToHalf {
    using Out = std::uint16_t;
    static constexpr float noiseOffset = 0.0f; // no noise; the generator still advances
    static float read(const std::uint8_t* row, std::size_t i) { return load<float>(row + 4 * i); }
    static Out quantise(float v) { return floatToHalf(clampTo(v, FLT_MAX)); }
    static float reconstruct(Out out) { return halfToFloat(out); }
};

// The Park-Miller minimal standard generator, restarted for every conversion.
class NoiseGenerator {
public:
    explicit NoiseGenerator(float offset)
        : offset_(offset)
        , scale_(2.0f * offset / 2147483648.0f)
    {
    }

    float next()
    {
        state_ = std::uint32_t(std::uint64_t(state_) * 48271u % 2147483647u);
        return float(state_) * scale_ - offset_;
    }

private:
    std::uint32_t state_ = 1;
    float offset_;
    float scale_;
};

template <class Pair>
void ditherRowsOf(const Surface& source, Surface& destination, RowFunction plain, std::uint8_t ditherChannels)
{
    using Out = typename Pair::Out;
    const std::size_t channels = pixelFormatChannelCount(source.format());
    const std::size_t width = source.width();
    const std::size_t stride = channels * (width + 4);
    // Three rows (current, below, two below) with two pixels of margin each side.
    std::vector<float> errors(3 * stride, 0.0f);
    float* current = errors.data();
    float* below = current + stride;
    float* twoBelow = below + stride;
    NoiseGenerator noise(Pair::noiseOffset);
    const std::size_t sourceBytes = bytesOf(kindOf(source.format()));

    for (std::uint32_t y = 0; y < source.height(); ++y) {
        const std::uint8_t* in = source.row(y);
        std::uint8_t* out = destination.row(y);
        for (std::size_t x = 0; x < width; ++x) {
            for (std::size_t c = 0; c < channels; ++c) {
                const std::size_t index = x * channels + c;
                if (!(ditherChannels & (1u << c))) {
                    plain(in + index * sourceBytes, out + index * sizeof(Out), 1);
                    continue;
                }
                const float n = noise.next();
                const std::size_t at = (x + 2) * channels + c;
                const float value = Pair::read(in, index);
                const Out quantised = Pair::quantise(value + (n + current[at]));
                store<Out>(out + index * sizeof(Out), quantised);
                const float e = value - Pair::reconstruct(quantised);
                const std::size_t step = channels;
                current[at + step] += e * 0.15625f;
                current[at + 2 * step] += e * 0.09375f;
                below[at - 2 * step] += e * 0.0625f;
                below[at - step] += e * 0.125f;
                below[at] += e * 0.15625f;
                below[at + step] += e * 0.125f;
                below[at + 2 * step] += e * 0.0625f;
                twoBelow[at - step] += e * 0.0625f;
                twoBelow[at] += e * 0.09375f;
                twoBelow[at + step] += e * 0.0625f;
            }
        }
        float* const done = current;
        current = below;
        below = twoBelow;
        twoBelow = done;
        std::fill(twoBelow + 2 * channels, twoBelow + (width + 2) * channels, 0.0f);
    }
}

} // namespace

void ditherRows(const Surface& source, Surface& destination, Kind from, Kind to, std::uint8_t ditherChannels)
{
    const RowFunction plain = plainRow(from, to);
    if (to == Kind::U8 && from == Kind::U16)
        ditherRowsOf<SixteenToEight>(source, destination, plain, ditherChannels);
    else if (to == Kind::U8 && from == Kind::F16)
        ditherRowsOf<HalfToEight>(source, destination, plain, ditherChannels);
    else if (to == Kind::U8 && from == Kind::F32)
        ditherRowsOf<FloatToEight>(source, destination, plain, ditherChannels);
    else if (to == Kind::U16 && from == Kind::F32)
        ditherRowsOf<FloatToSixteen>(source, destination, plain, ditherChannels);
    else if (to == Kind::F16 && from == Kind::U16)
        ditherRowsOf<SixteenToHalf>(source, destination, plain, ditherChannels);
    else if (to == Kind::F16 && from == Kind::F32)
        ditherRowsOf<FloatToHalf>(source, destination, plain, ditherChannels);
}

} // namespace Zdk::Surfaces::ComponentKernels
