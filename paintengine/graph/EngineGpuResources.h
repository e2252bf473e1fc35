#pragma once
// The shared GPU resources of one paint engine on the render thread: the GL
// thread storage, a streaming vertex buffer, two tiny default textures bound
// wherever a source has no texture, and two vertex inputs (without and with
// per-vertex data). It also offers the small GPU operations the renderers
// share (fills, resizes, premultiplication) and the device switches the
// engine reads.
#include "gl/nylpp/Buffer.h"
#include "gl/nylpp/Texture.h"
#include "gl/nylpp/VertexInput.h"

#include <array>
#include <cstdint>
#include <optional>

namespace Zdk::NYLpp {
class RenderPass;
class ThreadLocalStorage;
} // namespace Zdk::NYLpp

namespace Zdk::PaintEngine {

// A streaming vertex buffer with its two cursors.
struct EngineVertexStream {
    EngineVertexStream(NYLpp::ThreadLocalStorage& storage, std::uint64_t size, std::uint64_t alignment);

    NYLpp::ThreadLocalStorage* storage;
    NYLpp::Buffer buffer;
    std::uint64_t writeOffset = 0;
    std::uint64_t frameStart = 0;
};

class EngineGpuResources {
public:
    static constexpr std::uint64_t minimumStreamSize = 0x20000;

    // `streamSize` is raised to 131072 bytes when smaller.
    EngineGpuResources(NYLpp::ThreadLocalStorage& storage, void* context, std::uint64_t streamSize);
    EngineGpuResources(const EngineGpuResources&) = delete;
    EngineGpuResources& operator=(const EngineGpuResources&) = delete;

    NYLpp::ThreadLocalStorage& storage() const { return *threadStorage; }

    // Draws a full-screen triangle of one colour into the pass.
    void fillUniformColor(NYLpp::RenderPass& pass, const std::array<float, 4>& color);
    // A new texture of the description filled with the colour.
    NYLpp::Texture createFilledTexture(const NYLpp::Texture2DDesc& desc, const std::array<float, 4>& color);
    // A texture of 2^x by 2^y made one octave at a time; empty when the
    // source already has those exponents.
    NYLpp::Texture resizeBySteps(const NYLpp::Texture& source, std::array<std::int32_t, 2> targetLog2);
    // The source premultiplied by its alpha (the second channel of
    // value-alpha data), in the given format or the source's (0).
    NYLpp::Texture premultiplied(const NYLpp::Texture& source, NYLpp::PixelFormat format = 0);

    NYLpp::ThreadLocalStorage* threadStorage;
    EngineVertexStream vertexStream;
    // The device runs compute programs (the block analysis picks its path by it).
    bool deviceFlag;
    // The device may use per-vertex stream attributes and programs with a
    // geometry stage; without it the vertex-pulling variants run.
    bool attributeCapability;
    void* context;
    NYLpp::Texture defaultTexture;
    NYLpp::Texture defaultLayoutTexture;
    NYLpp::VertexInput emptyVertexInput;
    NYLpp::VertexInput streamVertexInput;
};

} // namespace Zdk::PaintEngine
