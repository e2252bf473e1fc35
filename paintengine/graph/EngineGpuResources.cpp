#include "paintengine/graph/EngineGpuResources.h"

#include "paintengine/renderers/EngineShaderTexts.h"

#include "gl/base/GlDispatch.h"
#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Zdk::PaintEngine {
namespace {

namespace ST = ShaderTexts;

NYLpp::Texture zeroTexture(NYLpp::ThreadLocalStorage& storage, NYLpp::PixelFormat format)
{
    return NYLpp::Texture(storage, NYLpp::Texture2DDesc{4, 4, 0, format},
                          [](std::uint8_t* destination, std::uint64_t pitch) { std::memset(destination, 0, pitch * 4); });
}

NYLpp::VertexInput streamInput(NYLpp::ThreadLocalStorage& storage, const NYLpp::Buffer& buffer, bool perVertex)
{
    const std::uint32_t instanced = perVertex ? 0u : 1u;
    const NYLpp::VertexAttribute attributes[] = {{0, 0, NYLpp::FormatR32F, 0, instanced},
                                                 {5, 0, NYLpp::FormatRGBA32F, 16, instanced}};
    const NYLpp::VertexBufferBinding slots[] = {{&buffer, 0, 32, 0}};
    return NYLpp::VertexInput(storage, attributes, slots, nullptr, 4);
}

} // namespace

EngineVertexStream::EngineVertexStream(NYLpp::ThreadLocalStorage& storage, std::uint64_t size, std::uint64_t alignment)
    : storage(&storage), buffer(storage, alignment, size)
{
}

EngineGpuResources::EngineGpuResources(NYLpp::ThreadLocalStorage& storage, void* context, std::uint64_t streamSize)
    : threadStorage(&storage)
    , vertexStream(storage, std::max(streamSize, minimumStreamSize), 32)
    , deviceFlag(storage.deviceInfo().hasCompute)
    , attributeCapability(storage.deviceInfo().words[4] != 0)
    , context(context)
    , emptyVertexInput(storage, {}, {}, nullptr, 4)
    , streamVertexInput(streamInput(storage, vertexStream.buffer, attributeCapability))
{
    if (gl().Hint)
        gl().Hint(GL_FRAGMENT_SHADER_DERIVATIVE_HINT, GL_NICEST);
    defaultTexture = zeroTexture(storage, NYLpp::FormatRGBA8);
    defaultLayoutTexture = zeroTexture(storage, NYLpp::FormatRGBA8UInt);
}

void EngineGpuResources::fillUniformColor(NYLpp::RenderPass& pass, const std::array<float, 4>& color)
{
    const ST::Pieces vertex{ST::vertexPreamble(), ST::fullscreenVertex()};
    const ST::Pieces fragment{ST::fragmentPreamble(), ST::uniformColorMain()};
    auto pipeline = storage().createPipeline({vertex.source(), fragment.source()});
    NYLpp::ShaderInputsHandle inputs(pipeline);
    inputs->uniform("ucolor").setVec4(color.data());
    NYLpp::Draw::drawFullscreenTriangle(pass, *inputs);
}

NYLpp::Texture EngineGpuResources::createFilledTexture(const NYLpp::Texture2DDesc& desc,
                                                       const std::array<float, 4>& color)
{
    NYLpp::Texture texture(storage(), desc);
    {
        NYLpp::RenderPass pass(storage(), NYLpp::Attachment(texture));
        fillUniformColor(pass, color);
    }
    if (desc.flags & 1)
        texture.generateMips();
    return texture;
}

NYLpp::Texture EngineGpuResources::resizeBySteps(const NYLpp::Texture& source, std::array<std::int32_t, 2> targetLog2)
{
    const auto ceilLog2 = [](std::uint32_t v) { return std::int32_t(std::bit_width(std::max(v, 1u) - 1)); };
    const auto size = source.size();
    std::array<std::int32_t, 2> current{ceilLog2(size[0]), ceilLog2(size[1])};
    NYLpp::Texture result;
    const NYLpp::Texture* previous = &source;
    while (current != targetLog2) {
        for (int axis = 0; axis < 2; ++axis) {
            if (current[axis] < targetLog2[axis])
                ++current[axis];
            else if (current[axis] > targetLog2[axis])
                --current[axis];
        }
        NYLpp::Texture2DDesc desc = source.desc2D();
        desc.width = 1u << current[0];
        desc.height = 1u << current[1];
        NYLpp::Texture next(storage(), desc);
        next.copyFrom(*previous, 1);
        result = std::move(next);
        previous = &result;
    }
    return result;
}

NYLpp::Texture EngineGpuResources::premultiplied(const NYLpp::Texture& source, NYLpp::PixelFormat format)
{
    NYLpp::Texture2DDesc desc = source.desc2D();
    if (format != 0)
        desc.format = format;
    NYLpp::Texture target(storage(), desc);
    const bool valueAlpha = NYLpp::pixelFormatInfo(desc.format).componentCount != 4;
    const ST::Pieces vertex{ST::vertexPreamble(), ST::fullscreenVertex()};
    ST::Pieces fragment{ST::fragmentPreamble()};
    fragment.addIf(valueAlpha, ST::rg).add(ST::premultiplyMain());
    auto pipeline = storage().createPipeline({vertex.source(), fragment.source()});
    {
        NYLpp::RenderPass pass(storage(), NYLpp::Attachment(target));
        NYLpp::ShaderInputsHandle inputs(pipeline);
        inputs->setTexture("usrcsmp", source, 0, 0);
        NYLpp::Draw::drawFullscreenTriangle(pass, *inputs);
    }
    return target;
}

} // namespace Zdk::PaintEngine
