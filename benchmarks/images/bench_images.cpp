// Images in one run, each measured beside a reference:
// - conversions between common pixel formats on an 8192 x 8192 image, as
//   source bytes per second, against a single-thread memcpy of those bytes;
// - the texture cache file (LZ4 block) written and read back, against
//   LZ4_compress_default and LZ4_decompress_safe on the same rows;
// - PNG and EXR written and read through the program's entry points, against
//   FreeImage and OpenEXR called directly on the same pixels.
#include "resources/imageio/SurfaceExporter.h"
#include "resources/imageio/SurfaceICC.h"
#include "resources/imageio/SurfaceImporter.h"
#include "zdkqt/AlignedByteVector.h"
#include "zdkqt/QIODevice_AlignedBuffer.h"
#include "zdkqt/surfaces/FreeImageSetup.h"

#include <FreeImage.h>
#include <OpenEXR/ImfArray.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfStdIO.h>
#include <lz4.h>

#include <QBuffer>

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <random>

namespace {

using namespace Zdk;
using namespace Zdk::Surfaces;

constexpr std::uint32_t kConversionSide = 8192;
constexpr std::uint32_t kFileSide = 2048;

// A painted-looking image: smooth gradients with a little noise, in the
// format asked for; one per format and side, made once.
const Surface& sourceImage(PixelFormat format, std::uint32_t side)
{
    static std::map<std::pair<PixelFormat, std::uint32_t>, std::unique_ptr<Surface>> images;
    auto& slot = images[{format, side}];
    if (!slot) {
        images.clear(); // keep one 8192 x 8192 image alive at a time
        Surface floats(SurfaceLayout(side, side, PF_RGBA32F), surfaceAlignment);
        std::mt19937 random(1);
        std::uniform_real_distribution<float> noise(-0.01f, 0.01f);
        for (std::uint32_t y = 0; y < side; ++y) {
            auto* row = reinterpret_cast<float*>(floats.row(y));
            for (std::uint32_t x = 0; x < side; ++x) {
                row[4 * x] = float(x) / float(side) + noise(random);
                row[4 * x + 1] = float(y) / float(side);
                row[4 * x + 2] = 0.5f + noise(random);
                row[4 * x + 3] = 1.0f;
            }
        }
        auto converted = std::make_unique<Surface>();
        floats.convertTo(*converted, format);
        images[{format, side}] = std::move(converted);
        return *images[{format, side}];
    }
    return *slot;
}

void BM_ConvertPixels(benchmark::State& state)
{
    const auto from = PixelFormat(state.range(0)), to = PixelFormat(state.range(1));
    const Surface& source = sourceImage(from, kConversionSide);
    SurfaceLayout layout(kConversionSide, kConversionSide, to);
    Surface destination(layout, surfaceAlignment);
    source.convertInto(destination); // pages the destination in
    for (auto _ : state) {
        source.convertInto(destination);
        benchmark::DoNotOptimize(destination.data);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.byteSize()));
    state.SetLabel((pixelFormatName(from) + QStringLiteral(" -> ") + pixelFormatName(to)).toStdString());
}

// The reference: one memcpy of as many bytes as the conversion's source holds.
void BM_MemcpySameBytes(benchmark::State& state)
{
    const std::size_t bytes = std::size_t(kConversionSide) * kConversionSide * std::size_t(state.range(0));
    AlignedByteVector source(bytes), destination(bytes);
    std::memset(source.data(), 0x5A, bytes);
    std::memset(destination.data(), 0, bytes);
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), bytes);
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    state.SetLabel(std::to_string(state.range(0)) + " bytes per pixel");
}

const Surface& fileImage(PixelFormat format)
{
    return sourceImage(format, kFileSide);
}

void BM_TextureCacheWriteAndRead(benchmark::State& state)
{
    const Surface& image = fileImage(PF_RGBA8);
    AlignedByteVector file;
    for (auto _ : state) {
        QIODevice_AlignedBuffer out(&file);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        saveTextureCache(&out, image, nullptr);
        out.close();
        QIODevice_AlignedBuffer in(&file);
        in.open(QIODevice::ReadOnly);
        SurfaceICC read;
        read.loadTextureCache(&in, nullptr);
        benchmark::DoNotOptimize(read.surface.data);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(image.byteSize()));
    state.counters["file_ratio"] = double(file.size()) / double(image.byteSize());
}

// The reference: LZ4's own block round trip of the same rows.
void BM_Lz4RoundTrip(benchmark::State& state)
{
    const Surface& image = fileImage(PF_RGBA8);
    const int raw = int(image.byteSize());
    std::vector<char> compressed(std::size_t(LZ4_compressBound(raw)));
    AlignedByteVector decompressed;
    decompressed.resize(std::size_t(raw));
    for (auto _ : state) {
        const int size = LZ4_compress_default(reinterpret_cast<const char*>(image.data), compressed.data(), raw,
                                              int(compressed.size()));
        LZ4_decompress_safe(compressed.data(), reinterpret_cast<char*>(decompressed.data()), size, raw);
        benchmark::DoNotOptimize(decompressed.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * raw);
}

void BM_PngWriteAndReadThroughTheProgram(benchmark::State& state)
{
    const Surface& image = fileImage(PF_RGBA8);
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer out(&bytes);
        SurfaceExporter exporter;
        exporter.write(&out, image, QStringLiteral("png"));
        QBuffer in(&bytes);
        SurfaceICC read;
        SurfaceImporter().read(&in, read, QStringLiteral("png"));
        benchmark::DoNotOptimize(read.surface.data);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(image.byteSize()));
}

// The reference: FreeImage on a bitmap already in its own layout, through memory.
void BM_PngWriteAndReadWithFreeImage(benchmark::State& state)
{
    ensureFreeImageInitialised();
    const Surface& image = fileImage(PF_BGRA8);
    FIBITMAP* bitmap = FreeImage_ConvertFromRawBitsEx(TRUE, image.data, FIT_BITMAP, int(kFileSide), int(kFileSide),
                                                      int(image.pitch()), 32, 0, 0, 0, TRUE);
    for (auto _ : state) {
        FIMEMORY* memory = FreeImage_OpenMemory();
        FreeImage_SaveToMemory(FIF_PNG, bitmap, memory, 0);
        FreeImage_SeekMemory(memory, 0, SEEK_SET);
        FIBITMAP* read = FreeImage_LoadFromMemory(FIF_PNG, memory, 0);
        benchmark::DoNotOptimize(read);
        FreeImage_Unload(read);
        FreeImage_CloseMemory(memory);
    }
    FreeImage_Unload(bitmap);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(image.byteSize()));
}

void BM_ExrWriteAndReadThroughTheProgram(benchmark::State& state)
{
    const Surface& image = fileImage(PF_RGBA16F);
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer out(&bytes);
        SurfaceExporter exporter;
        exporter.write(&out, image, QStringLiteral("exr"));
        QBuffer in(&bytes);
        SurfaceICC read;
        SurfaceImporter().read(&in, read, QStringLiteral("exr"));
        benchmark::DoNotOptimize(read.surface.data);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(image.byteSize()));
}

// The reference: OpenEXR's RGBA interface on the same half pixels, through
// a string stream.
void BM_ExrWriteAndReadWithOpenEXR(benchmark::State& state)
{
    const Surface& image = fileImage(PF_RGBA16F);
    const auto* pixels = reinterpret_cast<const Imf::Rgba*>(image.data);
    Imf::Array2D<Imf::Rgba> read;
    read.resizeErase(long(kFileSide), long(kFileSide));
    for (auto _ : state) {
        Imf::StdOSStream output;
        {
            const int side = int(kFileSide);
            Imf::Header header(side, side, 1.0f, Imath::V2f(0, 0), 1.0f, Imf::INCREASING_Y, Imf::PIZ_COMPRESSION);
            Imf::RgbaOutputFile file(output, header, Imf::WRITE_RGBA);
            file.setFrameBuffer(pixels, 1, kFileSide);
            file.writePixels(int(kFileSide));
        }
        Imf::StdISStream stream;
        stream.str(output.str());
        Imf::RgbaInputFile file(stream);
        file.setFrameBuffer(&read[0][0], 1, kFileSide);
        file.readPixels(0, int(kFileSide) - 1);
        benchmark::DoNotOptimize(read[0]);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(image.byteSize()));
}

void conversionPairs(benchmark::internal::Benchmark* benchmark)
{
    const std::pair<PixelFormat, PixelFormat> pairs[] = {
        {PF_RGBA8, PF_BGRA8},     {PF_RGB8, PF_BGR8},        {PF_RGBA8, PF_RGBA16},   {PF_RGBA8, PF_RGBA32F},
        {PF_LUM8, PF_LUM16},      {PF_RGBA16, PF_RGBA8},     {PF_RGBA32F, PF_RGBA8},  {PF_RGBA32F, PF_RGBA16},
        {PF_RGBA32F, PF_RGBA16F}, {PF_RGBA16F, PF_RGBA32F},  {PF_RGB8, PF_RGBA8},     {PF_BGRA8, PF_RGBA32F},
    };
    for (const auto& [from, to] : pairs)
        benchmark->Args({from, to});
}

} // namespace

BENCHMARK(BM_MemcpySameBytes)->Arg(1)->Arg(3)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConvertPixels)->Apply(conversionPairs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Lz4RoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TextureCacheWriteAndRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngWriteAndReadWithFreeImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PngWriteAndReadThroughTheProgram)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExrWriteAndReadWithOpenEXR)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExrWriteAndReadThroughTheProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
