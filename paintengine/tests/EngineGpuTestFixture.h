#pragma once
// GPU suites of the engine: the test thread's GL storage on a debug context
// (any driver error message fails the test), an engine GPU context with the
// video-memory budget of MATTRA_TINTOR_VRAM_BUDGET (megabytes, 4 when
// unset), and helpers that make and read back textures.
#include "paintengine/renderers/EngineRenderContext.h"

#include "gl/nylpp/Texture.h"
#include "gl/tests/GlStorageFixture.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <chrono>
#include <cstdint>
#include <thread>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace Zdk::PaintEngine::Testing {

inline std::uint64_t testVideoMemoryBudget()
{
    bool ok = false;
    const std::uint64_t megabytes = qEnvironmentVariable("MATTRA_TINTOR_VRAM_BUDGET").toULongLong(&ok);
    return (ok && megabytes > 0 ? megabytes : 4) << 20;
}

class EngineGpuTest : public Zdk::Testing::GlStorageTest {
protected:
    void SetUp() override
    {
        GlStorageTest::SetUp();
        gpu = std::make_unique<EngineGpuContext>(storage(), testVideoMemoryBudget());
    }
    void TearDown() override
    {
        gpu.reset();
        GlStorageTest::TearDown();
    }

    EngineGpuResources& resources() { return gpu->resources(); }
    EngineSurfaceCache& cache() { return gpu->surfaceCache(); }

    NYLpp::Texture texture(std::uint32_t width, std::uint32_t height, NYLpp::PixelFormat format,
                           const std::vector<std::uint8_t>& bytes)
    {
        return NYLpp::Texture(storage(), NYLpp::Texture2DDesc{width, height, 0, format}, bytes.data(),
                              std::uint64_t(width) * NYLpp::bytesPerPixel(format));
    }
    std::vector<std::uint8_t> read(NYLpp::Texture& t)
    {
        const auto size = t.size();
        std::vector<std::uint8_t> out(std::size_t(size[0]) * size[1] * t.bytesPerPixel());
        t.readInto(t.wholeLevel(0), out.data(), std::uint64_t(size[0]) * t.bytesPerPixel());
        return out;
    }
    // RGBA8 pixels: random in the rectangle, the given byte elsewhere.
    static std::vector<std::uint8_t> pattern(std::uint32_t width, std::uint32_t height, std::uint32_t x0,
                                             std::uint32_t y0, std::uint32_t x1, std::uint32_t y1,
                                             std::uint8_t background, std::uint32_t seed)
    {
        std::mt19937 random(seed);
        std::vector<std::uint8_t> bytes(std::size_t(width) * height * 4, background);
        for (std::uint32_t y = y0; y < y1; ++y) {
            for (std::uint32_t x = x0; x < x1; ++x) {
                for (int c = 0; c < 4; ++c)
                    bytes[(std::size_t(y) * width + x) * 4 + c] = std::uint8_t(random());
            }
        }
        return bytes;
    }
    // Polls the read-back queue until no job is in flight (ten seconds at most).
    void drainReadbacks()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (gpu->queue().inFlight() > 0 && std::chrono::steady_clock::now() < deadline) {
            storage().flush();
            gpu->queue().poll();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        gpu->queue().poll();
    }

    std::unique_ptr<EngineGpuContext> gpu;
};

} // namespace Zdk::PaintEngine::Testing
