#pragma once
// Counting a texture's values into bins on the GPU: every texel becomes a
// point whose bin picks the row it lands in, additive blending into a float
// target counts, and the rows come back to the CPU. One pass per colour
// channel and one for the mean of the colour channels.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Zdk::NYLpp {
class Texture;
class ThreadLocalStorage;
} // namespace Zdk::NYLpp

namespace Zdk {

struct HistogramBins {
    std::vector<std::array<double, 3>> perChannel; // per bin, per colour channel
    std::vector<double> combined;                  // per bin, the mean of the colour channels
    float rangeMin = 0.f;                          // the value at the centre of bin 0
    float rangeMax = 0.f;                          // the value at the centre of the last bin
};

// Texels with an alpha channel below 0.00001 are not counted, nor values more
// than half a bin outside the range. Throws std::invalid_argument for fewer
// than two bins, a range whose bounds are equal (or not finite), or an empty
// texture.
void computeHistogram(NYLpp::ThreadLocalStorage& storage, NYLpp::Texture& source, HistogramBins& result,
                      std::uint64_t bins, float minimum, float maximum);

std::string_view histogramVertexShader();
std::string_view histogramFragmentShader();

} // namespace Zdk
