// Run under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1 (Mesa's llvmpipe).
#include "gl/base/GlDispatch.h"
#include "gl/context/DeviceCapabilities.h"
#include "gl/context/OffscreenContext.h"
#include "gl/context/QGLManager.h"
#include "gl/imageops/Histogram.h"
#include "gl/imageops/MinMax.h"
#include "gl/nylpp/Buffer.h"
#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/Texture.h"
#include "gl/nylpp/ThreadLocalStorage.h"
#include "gl/nylpp/VertexInput.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace Zdk;
using namespace Zdk::NYLpp;

constexpr std::string_view vertexText = R"(#version 330
layout(location = 0) in vec2 position;
void main() { gl_Position = vec4(position * 0.001, 0.0, 1.0); }
)";

constexpr std::string_view fragmentText = R"(#version 330
uniform vec4 color;
out vec4 ocolor0;
void main() { ocolor0 = color; }
)";

// GL objects of the run live between the start and the end of main, so that
// they go while their context and the GL manager still exist.
ThreadLocalStorage* g_storage = nullptr;

ThreadLocalStorage& storage()
{
    return *g_storage;
}

// Draws of a degenerate-sized triangle into a 1 x 1 target, so that the
// calls and not the rasteriser are measured.
struct DrawSetup {
    Texture target{storage(), Texture2DDesc{1, 1, 0, FormatRGBA8}};
    std::array<float, 6> corners{-1, -1, 1, -1, -1, 1};
    Buffer vertices{storage(), 0, sizeof(corners), corners.data()};
    std::shared_ptr<Pipeline> pipeline =
        storage().createPipeline({SourcePiece::literal(vertexText), SourcePiece::literal(fragmentText)});
};

std::unique_ptr<DrawSetup> g_drawSetup;

DrawSetup& drawSetup()
{
    if (!g_drawSetup)
        g_drawSetup = std::make_unique<DrawSetup>();
    return *g_drawSetup;
}

void BM_DrawRawGl(benchmark::State& state)
{
    auto& s = drawSetup();
    const VertexAttribute attributes[] = {{0, 0, FormatRG32F, 0, 0}};
    const VertexBufferBinding bufferSlots[] = {{&s.vertices, 0, 8, 0}};
    VertexInput input(storage(), attributes, bufferSlots);
    RenderPass pass(storage(), Attachment(s.target));
    ShaderInputsHandle inputs(s.pipeline);
    Draw::drawArrays(pass, *inputs, &input, nullptr, 3); // the same state, set once
    const auto draw = loadedGlDispatch().DrawArrays;
    std::int64_t draws = 0;
    for (auto _ : state) {
        draw(GL_TRIANGLES, 0, 3);
        if (++draws % 4096 == 0)
            glFinish();
    }
    glFinish();
    state.SetItemsProcessed(draws);
}
BENCHMARK(BM_DrawRawGl);

void BM_DrawThroughAbstraction(benchmark::State& state)
{
    auto& s = drawSetup();
    const VertexAttribute attributes[] = {{0, 0, FormatRG32F, 0, 0}};
    const VertexBufferBinding bufferSlots[] = {{&s.vertices, 0, 8, 0}};
    VertexInput input(storage(), attributes, bufferSlots);
    RenderPass pass(storage(), Attachment(s.target));
    ShaderInputsHandle inputs(s.pipeline);
    std::int64_t draws = 0;
    for (auto _ : state) {
        Draw::drawArrays(pass, *inputs, &input, nullptr, 3);
        if (++draws % 4096 == 0)
            glFinish();
    }
    glFinish();
    state.SetItemsProcessed(draws);
}
BENCHMARK(BM_DrawThroughAbstraction);

constexpr std::uint32_t transferSide = 2048; // 16 MiB of RGBA8

std::vector<std::uint8_t>& transferBytes()
{
    static std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> b(std::size_t(transferSide) * transferSide * 4);
        std::mt19937 random(1);
        for (auto& v : b)
            v = std::uint8_t(random());
        return b;
    }();
    return bytes;
}

void BM_MemcpyReference(benchmark::State& state)
{
    const auto& source = transferBytes();
    std::vector<std::uint8_t> destination(source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size());
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size()));
}
BENCHMARK(BM_MemcpyReference)->Unit(benchmark::kMillisecond);

void BM_TextureUpload(benchmark::State& state)
{
    const auto& source = transferBytes();
    Texture texture(storage(), Texture2DDesc{transferSide, transferSide, 0, FormatRGBA8});
    for (auto _ : state) {
        texture.uploadFromMemory(source.data());
        glFinish(); // the upload is done when the GPU has the bytes
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size()));
}
BENCHMARK(BM_TextureUpload)->Unit(benchmark::kMillisecond);

void BM_TextureReadback(benchmark::State& state)
{
    const auto& source = transferBytes();
    Texture texture(storage(), Texture2DDesc{transferSide, transferSide, 0, FormatRGBA8}, source.data());
    std::vector<std::uint8_t> destination(source.size());
    for (auto _ : state) {
        texture.readInto(texture.wholeLevel(0), destination.data());
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size()));
}
BENCHMARK(BM_TextureReadback)->Unit(benchmark::kMillisecond);

void BM_TextureReadbackAsync(benchmark::State& state)
{
    const auto& source = transferBytes();
    Texture texture(storage(), Texture2DDesc{transferSide, transferSide, 0, FormatRGBA8}, source.data());
    storage().setReadbackCapacity(128u << 20);
    for (auto _ : state) {
        PixelDataHandle handle = texture.readbackAsync(texture.wholeLevel(0));
        benchmark::DoNotOptimize(handle->data().first);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size()));
}
BENCHMARK(BM_TextureReadbackAsync)->Unit(benchmark::kMillisecond);

constexpr std::uint32_t analysisSide = 1024;

std::unique_ptr<Texture> g_analysisTexture;

Texture& analysisTexture()
{
    if (!g_analysisTexture)
        g_analysisTexture = std::make_unique<Texture>(
            storage(), Texture2DDesc{analysisSide, analysisSide, 0, FormatRGBA8}, transferBytes().data());
    return *g_analysisTexture;
}

// The single-pass CPU reference: one scan counting 256 bins per colour
// channel and for their mean, and keeping the minimum and maximum.
void BM_CpuHistogramAndMinMax(benchmark::State& state)
{
    const auto& bytes = transferBytes();
    const std::size_t texels = std::size_t(analysisSide) * analysisSide;
    for (auto _ : state) {
        std::array<std::array<std::uint32_t, 256>, 4> counts{};
        std::array<std::uint8_t, 4> lo{255, 255, 255, 255}, hi{0, 0, 0, 0};
        for (std::size_t t = 0; t < texels; ++t) {
            const std::uint8_t* p = &bytes[t * 4];
            if (p[3] == 0)
                continue;
            for (int c = 0; c < 4; ++c) {
                lo[c] = std::min(lo[c], p[c]);
                hi[c] = std::max(hi[c], p[c]);
            }
            ++counts[0][p[0]];
            ++counts[1][p[1]];
            ++counts[2][p[2]];
            ++counts[3][(p[0] + p[1] + p[2]) / 3];
        }
        benchmark::DoNotOptimize(counts.data());
        benchmark::DoNotOptimize(lo.data());
        benchmark::DoNotOptimize(hi.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(texels));
}
BENCHMARK(BM_CpuHistogramAndMinMax)->Unit(benchmark::kMillisecond);

void BM_GpuHistogram(benchmark::State& state)
{
    Texture& texture = analysisTexture();
    HistogramBins bins;
    for (auto _ : state)
        computeHistogram(storage(), texture, bins, 256, 0.f, 1.f);
    state.SetItemsProcessed(std::int64_t(state.iterations()) * analysisSide * analysisSide);
}
BENCHMARK(BM_GpuHistogram)->Unit(benchmark::kMillisecond);

void BM_GpuMinMax(benchmark::State& state)
{
    Texture& texture = analysisTexture();
    for (auto _ : state)
        benchmark::DoNotOptimize(computeMinMax(storage(), texture));
    state.SetItemsProcessed(std::int64_t(state.iterations()) * analysisSide * analysisSide);
}
BENCHMARK(BM_GpuMinMax)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_XCB_GL_INTEGRATION", "xcb_glx", 1);
    Zdk::setDefaultSurfaceFormat();
    QApplication application(argc, argv);
    std::unique_ptr<StorageRegistry> registry;
    createStorageRegistry(registry, createDeviceCapabilities());
    {
        ScopedContext scope;
        g_storage = &scope.storage();
        storage().setUploadRingCapacity(256u << 20);
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_drawSetup.reset();
        g_analysisTexture.reset();
    }
    destroyStorageRegistry(registry);
    releaseGLManager();
    return 0;
}
