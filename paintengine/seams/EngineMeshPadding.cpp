#include "paintengine/seams/EngineMeshPadding.h"

#include "paintengine/mesh/EngineMeshRenders.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Zdk::PaintEngine {

std::pair<NYLpp::Texture, NYLpp::Texture> renderMeshPadding(EngineRenderContext& context)
{
    EngineSurfaceRef mask = uvMaskSurface(context);
    EngineSurfacePin pin(mask.get());
    NYLpp::Texture& maskTexture = mask->texture();
    const auto size = maskTexture.size();
    const std::uint32_t w = size[0], h = size[1];
    std::vector<std::uint8_t> covered(std::size_t(w) * h);
    maskTexture.readInto(maskTexture.wholeLevel(0), covered.data(), w);

    // Breadth-first from every covered texel: each other texel takes the
    // covered texel its search reached first.
    std::vector<std::uint16_t> codes(std::size_t(w) * h * 2);
    std::vector<std::uint32_t> source(std::size_t(w) * h, ~0u);
    std::deque<std::uint32_t> frontier;
    for (std::uint32_t i = 0; i < w * h; ++i) {
        if (covered[i]) {
            source[i] = i;
            frontier.push_back(i);
        }
    }
    while (!frontier.empty()) {
        const std::uint32_t i = frontier.front();
        frontier.pop_front();
        const std::uint32_t x = i % w, y = i / w;
        const std::int32_t dx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
        const std::int32_t dy[8] = {0, 0, 1, -1, 1, -1, -1, 1};
        for (int k = 0; k < 8; ++k) {
            const std::int64_t nx = std::int64_t(x) + dx[k], ny = std::int64_t(y) + dy[k];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            const std::uint32_t n = std::uint32_t(ny) * w + std::uint32_t(nx);
            if (source[n] != ~0u)
                continue;
            source[n] = source[i];
            frontier.push_back(n);
        }
    }
    for (std::uint32_t i = 0; i < w * h; ++i) {
        if (covered[i]) {
            codes[2 * i] = 0;
            codes[2 * i + 1] = 0x8000;
        } else {
            const std::uint32_t s = source[i] == ~0u ? i : source[i];
            codes[2 * i] = std::uint16_t(s % w);
            codes[2 * i + 1] = std::uint16_t(s / w);
        }
    }
    NYLpp::ThreadLocalStorage& storage = context.device().storage();
    NYLpp::Texture indirection(storage, NYLpp::Texture2DDesc{w, h, 0, 71}, codes.data(), std::uint64_t(w) * 4);
    const std::uint32_t zero[4] = {0, 0, 0, 0};
    NYLpp::Texture composite(storage, NYLpp::Texture2DDesc{1, 1, 0, 114}, zero, 16);
    return {std::move(indirection), std::move(composite)};
}

} // namespace Zdk::PaintEngine
