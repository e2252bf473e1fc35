#include "gl/imageops/Histogram.h"

#include "gl/compositors/FullscreenShaders.h"
#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/Texture.h"
#include "gl/nylpp/ThreadLocalStorage.h"
#include "gl/nylpp/VertexInput.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Zdk {

namespace {

// Texel coordinates come from the vertex number in integers, so that every
// texel of the largest maps is addressed exactly.
constexpr std::string_view scatterBody = R"(
uniform vec4 transform;
uniform ivec3 src_channels;
uniform int alpha_channel;
uniform int src_width;
ZDK_SAMPLER(src0)
void main()
{
    int id = gl_VertexID;
    int col = id & 15;
    vec4 v = texelFetch(src0, ivec2(id % src_width, id / src_width), 0);
    float y = (v[src_channels.x] + v[src_channels.y] + v[src_channels.z]) * 0.33333333 * transform.x + transform.y;
    y = floor(y + 0.5);
    y = y * transform.z + transform.w;
    if (alpha_channel >= 0 && v[alpha_channel] < 0.00001)
        y = -10.0;
    float x = -0.9375 + 0.125 * float(col);
    zdkSetOutPosition2D(vec2(x, y));
    gl_PointSize = 1.0;
}
)";

constexpr std::string_view countBody = R"(
void main()
{
    ZDK_FRAGCOLOR = vec4(1.0);
}
)";

const std::string& scatterText()
{
    static const std::string text = std::string(KxRenderer::vertexPreamble()) + std::string(scatterBody);
    return text;
}

const std::string& countText()
{
    static const std::string text = std::string(KxRenderer::fragmentPreamble()) + std::string(countBody);
    return text;
}

} // namespace

std::string_view histogramVertexShader() { return scatterText(); }
std::string_view histogramFragmentShader() { return countText(); }

void computeHistogram(NYLpp::ThreadLocalStorage& storage, NYLpp::Texture& source, HistogramBins& result,
                      std::uint64_t bins, float minimum, float maximum)
{
    if (bins < 2)
        throw std::invalid_argument("a histogram needs at least two bins");
    if (!(minimum < maximum) && !(minimum > maximum))
        throw std::invalid_argument("a histogram needs a range whose bounds differ");
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        throw std::invalid_argument("a histogram needs a finite range");
    const auto [width, height] = source.size();
    if (source.isEmpty() || width == 0 || height == 0)
        throw std::invalid_argument("a histogram of an empty texture is not defined");

    const std::uint32_t channels = NYLpp::pixelFormatInfo(source.format()).componentCount;
    const std::int32_t alpha = channels % 2 == 0 ? std::int32_t(channels) - 1 : -1;
    const std::int32_t colours = channels % 2 == 1 ? std::int32_t(channels) : std::int32_t(channels) - 1;

    NYLpp::Texture target(storage, NYLpp::Texture2DDesc{16, std::uint32_t(bins), 0, NYLpp::FormatR32F});
    const NYLpp::StateSetting settings[] = {
        NYLpp::StateSetting::of(NYLpp::StateKey::Blend, 1), NYLpp::StateSetting::of(NYLpp::StateKey::BlendEquationRgb, 0),
        NYLpp::StateSetting::of(NYLpp::StateKey::BlendSrcRgb, 1), NYLpp::StateSetting::of(NYLpp::StateKey::BlendDstRgb, 1),
        NYLpp::StateSetting::of(NYLpp::StateKey::Topology, 0)};
    auto pipeline = storage.createPipeline(
        {NYLpp::SourcePiece::literal(scatterText()), NYLpp::SourcePiece::literal(countText())},
        {NYLpp::StateSettingList{5, settings}});

    result.perChannel.assign(bins, {0.0, 0.0, 0.0});
    result.combined.assign(bins, 0.0);
    result.rangeMin = minimum;
    result.rangeMax = maximum;
    const float b = float(bins);
    const float scale = (b - 1.f) / (maximum - minimum);
    const float offset = -scale * minimum;
    const float rowScale = (1.f - 1.f / b) * 2.f / (b - 1.f);
    const float rowOffset = -(1.f - 1.f / b);

    NYLpp::ShaderInputsHandle inputs(pipeline);
    const float transform[4] = {scale, offset, rowScale, rowOffset};
    inputs->uniform("transform").setVec4(transform);
    inputs->uniform("alpha_channel").setInt(alpha);
    inputs->uniform("src_width").setInt(std::int32_t(width));
    inputs->setTexture("src0", source, 0, 0);
    NYLpp::VertexInput empty(storage, {}, {});
    const std::uint64_t points = std::uint64_t(width) * height;

    auto pass = [&](const std::int32_t (&channelsOfPass)[3], auto&& store) {
        inputs->uniform("src_channels").setIVec3(channelsOfPass);
        {
            NYLpp::RenderPass renderPass(storage, NYLpp::Attachment(target, std::array<float, 4>{0, 0, 0, 0}, 0, 0x20000));
            NYLpp::Draw::drawArraysFrom(renderPass, *inputs, &empty, std::uint32_t(points));
        }
        target.download([&](const std::uint8_t* rows, std::uint64_t pitch) {
            for (std::uint64_t r = 0; r < bins; ++r) {
                const auto* row = reinterpret_cast<const float*>(rows + r * pitch);
                double sum = 0.0;
                for (int c = 0; c < 16; ++c)
                    sum += row[c];
                store(r, sum);
            }
        });
    };
    for (std::int32_t i = 0; i < colours; ++i) {
        const std::int32_t same[3] = {i, i, i};
        pass(same, [&](std::uint64_t r, double sum) { result.perChannel[r][std::size_t(i)] = sum; });
    }
    const std::int32_t mean[3] = {0, 1 % colours, 2 % colours};
    pass(mean, [&](std::uint64_t r, double sum) { result.combined[r] = sum; });
}

} // namespace Zdk
