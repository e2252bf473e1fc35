#include "gl/imageops/MinMax.h"

#include "gl/compositors/FullscreenShaders.h"
#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/Texture.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstring>
#include <stdexcept>

namespace Zdk {

namespace {

// Each output texel covers the 2 x 2 block at twice its position; blocks at
// an odd edge fetch their last column or row twice, so no texel is lost.
constexpr std::string_view downsampleBody = R"(
ZDK_SAMPLER(srcMax)
ZDK_SAMPLER(srcMin)
uniform ivec2 srcSize;
layout(location = 1) out vec4 ocolor1;
void main()
{
    ivec2 c = 2 * ivec2(gl_FragCoord.xy);
    ivec2 last = srcSize - 1;
    ivec2 p0 = min(c, last);
    ivec2 p1 = min(c + ivec2(1, 0), last);
    ivec2 p2 = min(c + ivec2(0, 1), last);
    ivec2 p3 = min(c + ivec2(1, 1), last);
    ocolor0 = max(max(texelFetch(srcMax, p0, 0), texelFetch(srcMax, p1, 0)),
                  max(texelFetch(srcMax, p2, 0), texelFetch(srcMax, p3, 0)));
    ocolor1 = min(min(texelFetch(srcMin, p0, 0), texelFetch(srcMin, p1, 0)),
                  min(texelFetch(srcMin, p2, 0), texelFetch(srcMin, p3, 0)));
}
)";

template <class T>
ChannelMinMax scan(const std::uint8_t* rows, std::uint32_t channels, std::uint32_t width, std::uint64_t pitch,
                   std::uint32_t height)
{
    ChannelMinMax result;
    if (width == 0 || height == 0)
        return result;
    for (std::uint32_t c = 0; c < channels; ++c) {
        T first;
        std::memcpy(&first, rows + c * sizeof(T), sizeof(T));
        result.max[c] = result.min[c] = float(first);
    }
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* row = rows + y * pitch;
        for (std::uint32_t x = 0; x < width; ++x)
            for (std::uint32_t c = 0; c < channels; ++c) {
                T v;
                std::memcpy(&v, row + (std::size_t(x) * channels + c) * sizeof(T), sizeof(T));
                const float f = float(v);
                if (result.max[c] < f)
                    result.max[c] = f;
                if (result.min[c] > f)
                    result.min[c] = f;
            }
    }
    return result;
}

} // namespace

std::string_view minMaxFragmentShader()
{
    static const std::string text = std::string(KxRenderer::fragmentPreamble()) + std::string(downsampleBody);
    return text;
}

ChannelMinMax computeMinMaxOnCpu(const std::uint8_t* rows, NYLpp::PixelFormat format, std::uint32_t width,
                                 std::uint64_t pitch, std::uint32_t height)
{
    switch (format) {
    case 7: return scan<std::uint8_t>(rows, 1, width, pitch, height);
    case 32: return scan<std::uint8_t>(rows, 2, width, pitch, height);
    case 55: return scan<std::uint8_t>(rows, 4, width, pitch, height);
    case 39: return scan<std::uint16_t>(rows, 1, width, pitch, height);
    case 67: return scan<std::uint16_t>(rows, 2, width, pitch, height);
    case 102: return scan<std::uint16_t>(rows, 4, width, pitch, height);
    case 77: return scan<float>(rows, 1, width, pitch, height);
    case 110: return scan<float>(rows, 2, width, pitch, height);
    case 116: return scan<float>(rows, 4, width, pitch, height);
    default: return {};
    }
}

ChannelMinMax computeMinMax(NYLpp::ThreadLocalStorage& storage, NYLpp::Texture& source)
{
    const auto [w, h] = source.size();
    if (source.isEmpty() || w == 0 || h == 0)
        throw std::invalid_argument("the minimum and maximum of an empty texture are not defined");
    ChannelMinMax result;
    if (std::min(w, h) < 64) {
        source.download(source.wholeLevel(0), [&](const std::uint8_t* rows, std::uint64_t pitch) {
            result = computeMinMaxOnCpu(rows, source.format(), w, pitch, h);
        });
        return result;
    }
    const NYLpp::Texture2DDesc descA{(w + 1) / 2, (h + 1) / 2, 0, NYLpp::FormatRGBA32F};
    const NYLpp::Texture2DDesc descB{(w + 3) / 4, (h + 3) / 4, 0, NYLpp::FormatRGBA32F};
    std::array<NYLpp::Texture, 2> maxima{NYLpp::Texture(storage, descA), NYLpp::Texture(storage, descB)};
    std::array<NYLpp::Texture, 2> minima{NYLpp::Texture(storage, descA), NYLpp::Texture(storage, descB)};
    const KxRenderer::FragmentPieces fragment =
        KxRenderer::fragmentWithPreamble(NYLpp::SourcePiece::literal(downsampleBody));
    auto pipeline = storage.createPipeline(
        {NYLpp::SourcePiece::literal(KxRenderer::fullscreenVertexShader()), fragment.source()});
    NYLpp::ShaderInputsHandle inputs(pipeline);

    std::uint32_t srcW = w, srcH = h;
    const NYLpp::Texture* srcMax = &source;
    const NYLpp::Texture* srcMin = &source;
    std::size_t destination = 0;
    // Halve (rounding up, so odd edges are kept) while the smaller side is 64 or more.
    while (std::min(srcW, srcH) >= 64) {
        const std::uint32_t g = (srcW + 1) / 2, gh = (srcH + 1) / 2;
        inputs->setTexture("srcMax", *srcMax, 0, 0);
        inputs->setTexture("srcMin", *srcMin, 0, 0);
        const std::int32_t size[2] = {std::int32_t(srcW), std::int32_t(srcH)};
        inputs->uniform("srcSize").setIVec2(size);
        const NYLpp::Attachment targets[] = {NYLpp::Attachment(maxima[destination]), NYLpp::Attachment(minima[destination])};
        {
            NYLpp::RenderPass pass(storage, targets);
            pass.setViewport({0, 0, g, gh});
            NYLpp::Draw::drawFullscreenTriangle(pass, *inputs);
        }
        srcMax = &maxima[destination];
        srcMin = &minima[destination];
        srcW = g;
        srcH = gh;
        destination ^= 1;
    }
    result.max.fill(-FLT_MAX);
    result.min.fill(FLT_MAX);
    const auto region = NYLpp::TextureRegion::rect(0, 0, srcW, srcH);
    auto fold = [&](const NYLpp::Texture& level, bool maximum) {
        const_cast<NYLpp::Texture&>(level).download(region, [&](const std::uint8_t* rows, std::uint64_t pitch) {
            for (std::uint32_t y = 0; y < srcH; ++y) {
                const auto* row = reinterpret_cast<const float*>(rows + y * pitch);
                for (std::uint32_t x = 0; x < srcW; ++x)
                    for (int c = 0; c < 4; ++c) {
                        const float v = row[x * 4 + c];
                        if (maximum && v > result.max[c])
                            result.max[c] = v;
                        if (!maximum && v < result.min[c])
                            result.min[c] = v;
                    }
            }
        });
    };
    fold(*srcMin, false);
    fold(*srcMax, true);
    return result;
}

} // namespace Zdk
