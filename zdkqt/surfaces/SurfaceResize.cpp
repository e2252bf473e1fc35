// Resizing: exact power-of-two reductions by repeated 2x2 averaging in our
// own kernels, every other size through FreeImage's filters.
#include "platform/cpu_features.h"
#include "zdkqt/surfaces/ComponentValues.h"
#include "zdkqt/surfaces/FreeImageSetup.h"
#include "zdkqt/surfaces/Surface.h"

#include <FreeImage.h>

#include <immintrin.h>

#include <bit>
#include <memory>

namespace Zdk::Surfaces {

namespace {

using namespace ComponentValues;

struct FreeImageType {
    FREE_IMAGE_TYPE type = FIT_UNKNOWN;
    int bitsPerPixel = 0;
};

FreeImageType freeImageTypeOf(PixelFormat format)
{
    switch (format) {
    case PF_LUM8: return {FIT_BITMAP, 8};
    case PF_RGB8:
    case PF_BGR8: return {FIT_BITMAP, 24};
    case PF_RGBA8:
    case PF_BGRA8: return {FIT_BITMAP, 32};
    case PF_LUM16: return {FIT_UINT16, 16};
    case PF_RGB16: return {FIT_RGB16, 48};
    case PF_RGBA16: return {FIT_RGBA16, 64};
    case PF_LUM32F: return {FIT_FLOAT, 32};
    case PF_RGB32F: return {FIT_RGBF, 96};
    case PF_RGBA32F: return {FIT_RGBAF, 128};
    default: return {};
    }
}

using Bitmap = FreeImageBitmap;

Surface viewOfBitmap(FIBITMAP* bitmap, SurfaceLayout layout)
{
    layout.width = FreeImage_GetWidth(bitmap);
    layout.height = FreeImage_GetHeight(bitmap);
    layout.pitch = FreeImage_GetPitch(bitmap);
    return Surface(FreeImage_GetBits(bitmap), layout);
}

void resizeWithFreeImage(const Surface& source, Surface& destination, SurfaceSize target, int mode)
{
    const FreeImageType type = freeImageTypeOf(source.format());
    if (source.isEmpty() || type.type == FIT_UNKNOWN || target.width == 0 || target.height == 0)
        return;
    Bitmap original(FreeImage_AllocateT(type.type, int(source.width()), int(source.height()), type.bitsPerPixel));
    if (!original)
        throw std::bad_alloc();
    Surface wrapped = viewOfBitmap(original.get(), source.layout);
    source.copyTo(wrapped);
    Bitmap rescaled(FreeImage_Rescale(original.get(), int(target.width), int(target.height),
                                      mode == kResizeBilinear ? FILTER_BILINEAR : FILTER_BOX));
    original.reset();
    if (!rescaled)
        throw std::bad_alloc();
    const Surface result = viewOfBitmap(rescaled.get(), source.layout);
    if (!destination.isEmpty()) {
        result.copyTo(destination);
        return;
    }
    FIBITMAP* const kept = rescaled.release();
    destination = Surface(result.data, result.layout, [kept] { FreeImage_Unload(kept); });
}

// Halving kernels: output (x, y) from input (2x, 2y) to (2x + 1, 2y + 1).
template <class T, class Average>
void halveRows(const Surface& in, Surface& out, Average average)
{
    const std::uint32_t channels = pixelFormatChannelCount(in.format());
    for (std::uint32_t y = 0; y < out.height(); ++y) {
        const std::uint8_t* top = in.row(2 * y);
        const std::uint8_t* bottom = in.row(2 * y + 1);
        std::uint8_t* row = out.row(y);
        for (std::uint32_t x = 0; x < out.width(); ++x) {
            for (std::uint32_t c = 0; c < channels; ++c) {
                const std::size_t left = (std::size_t(2 * x) * channels + c) * sizeof(T);
                const std::size_t right = left + channels * sizeof(T);
                store<T>(row + (std::size_t(x) * channels + c) * sizeof(T),
                         average(load<T>(top + left), load<T>(top + right), load<T>(bottom + left),
                                 load<T>(bottom + right)));
            }
        }
    }
}

__attribute__((target("f16c,avx"))) std::uint16_t averageHalvesF16c(std::uint16_t a, std::uint16_t b, std::uint16_t c,
                                                                      std::uint16_t d)
{
    const float sum = _cvtsh_ss(a) + _cvtsh_ss(b) + _cvtsh_ss(c) + _cvtsh_ss(d);
    return _cvtss_sh(sum * 0.25f, _MM_FROUND_TO_NEAREST_INT);
}

void halve(const Surface& in, Surface& out)
{
    switch (pixelFormatComponentType(in.format())) {
    case PF_LUM8:
        halveRows<std::uint8_t>(in, out, [](unsigned a, unsigned b, unsigned c, unsigned d) {
            return std::uint8_t((a + b + c + d + 1) >> 2);
        });
        break;
    case PF_LUM16:
        halveRows<std::uint16_t>(in, out, [](unsigned a, unsigned b, unsigned c, unsigned d) {
            return std::uint16_t((a + b + c + d + 1) >> 2);
        });
        break;
    case PF_LUM16F:
        if (Platform::hasCpuFeature(Platform::CpuF16c) && Platform::hasCpuFeature(Platform::CpuAvx))
            halveRows<std::uint16_t>(in, out, &averageHalvesF16c);
        else
            halveRows<std::uint16_t>(in, out, [](std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
                return floatToHalf((halfToFloat(a) + halfToFloat(b) + halfToFloat(c) + halfToFloat(d)) * 0.25f);
            });
        break;
    case PF_LUM32F:
        halveRows<float>(in, out, [](float a, float b, float c, float d) { return (a + b + c + d) * 0.25f; });
        break;
    default: break;
    }
}

void halvingChain(const Surface& source, Surface& destination, int levels)
{
    const std::uint32_t bytesPerPixel = source.bytesPerPixel();
    Surface current = source.view();
    Surface scratch[2];
    for (int level = 0; level < levels; ++level) {
        SurfaceLayout layout = source.layout;
        layout.width = current.width() / 2;
        layout.height = current.height() / 2;
        layout.pitch = std::int64_t((std::uint64_t(bytesPerPixel) * layout.width + 15) & ~std::uint64_t(15));
        const bool last = level == levels - 1;
        Surface& target = last ? destination : scratch[level % 2];
        if (target.isEmpty())
            target = Surface(layout, surfaceAlignment);
        Surface output = last ? target.view() : Surface(target.data, layout);
        halve(current, output);
        current = std::move(output);
    }
}

// Half and two-channel formats go round FreeImage's types through float and
// four-channel temporaries.
void resizeThroughWiderFormat(const Surface& source, Surface& destination, SurfaceSize target, int mode)
{
    const PixelFormat component = pixelFormatComponentType(source.format());
    const std::uint32_t channels = pixelFormatChannelCount(source.format());
    const PixelFormat wider =
        pixelFormatFromComponents(component == PF_LUM16F ? PF_LUM32F : component, channels == 2 ? 4 : channels);
    Surface widened;
    source.convertTo(widened, wider);
    Surface resized;
    resizeWithFreeImage(widened, resized, target, mode);
    if (resized.isEmpty())
        return;
    if (destination.isEmpty()) {
        SurfaceLayout layout = source.layout;
        layout.width = resized.width();
        layout.height = resized.height();
        layout.pitch = 0;
        destination = Surface(layout, surfaceAlignment);
    }
    resized.convertInto(destination);
}

} // namespace

SurfaceSize sizeToFit(SurfaceSize size, SurfaceSize box)
{
    if (size.width == 0 || size.height == 0)
        return {};
    const std::uint64_t wide = std::uint64_t(size.width) * box.height;
    const std::uint64_t tall = std::uint64_t(size.height) * box.width;
    if (wide > tall)
        return {box.width, std::uint32_t(tall / size.width)};
    return {std::uint32_t(wide / size.height), box.height};
}

void Surface::resize(Surface& destination, SurfaceSize target, int mode) const
{
    if (isEmpty() || target.width == 0 || target.height == 0)
        return;
    // A destination that holds pixels must be what the resize makes.
    if (!destination.isEmpty() && (destination.size() != target || destination.format() != format()))
        return;
    if (mode == kResizeBilinear && width() != 0) {
        const int a = std::bit_width(target.width) - 1;
        const int b = std::bit_width(width()) - 1;
        if (a < b) {
            const int levels = b - a;
            if ((std::uint64_t(target.width) << levels) == width() && (std::uint64_t(target.height) << levels) == height()) {
                halvingChain(*this, destination, levels);
                return;
            }
        }
    }
    if (pixelFormatComponentType(format()) == PF_LUM16F || pixelFormatChannelCount(format()) == 2)
        resizeThroughWiderFormat(*this, destination, target, mode);
    else
        resizeWithFreeImage(*this, destination, target, mode);
}

void Surface::resize(Surface& destination, std::uint32_t width, std::uint32_t height, int mode) const
{
    resize(destination, SurfaceSize{width, height}, mode);
}

void Surface::resize(Surface& destination, int mode) const
{
    resize(destination, destination.size(), mode);
}

void Surface::resizeToFit(Surface& destination, std::uint32_t boxWidth, std::uint32_t boxHeight, int mode) const
{
    resize(destination, sizeToFit(size(), {boxWidth, boxHeight}), mode);
}

void Surface::resizeToFit(Surface& destination, SurfaceSize box, int mode) const
{
    resize(destination, sizeToFit(size(), box), mode);
}

} // namespace Zdk::Surfaces
