#pragma once
// The row kernels of the CPU colour path: each row of a packed pixel buffer
// is read into a scratch row of float RGBA pixels (unpremultiplied, through
// a channel view, scaled, offset and clamped), handed to the row's transform,
// and written back in its own layout (premultiplied when asked). One compiled
// kernel per layout, channel view and pair of alpha flags.
#include "resources/pixelkernels/ColorSpaceTransform.h"

#include <cstdint>
#include <memory>

namespace Zdk::ColorManagement {

// Which channel the display shows over the colour channels.
enum ChannelView : std::uint32_t { RGBA = 0, RRRA = 1, GGGA = 2, BBBA = 3, AAAA = 4 };
using DisplayChannel = ChannelView;

// What runs on each scratch row: the transform, when there is one, over the
// width it points to (read again for every row). The alpha view never runs it.
struct RowTransform {
    const ColorSpaceTransform* transform = nullptr;
    const std::uint32_t* width = nullptr;
};
using DisplayRowStep = RowTransform;

// Rewrites the pixels in place. A format code above 18 does nothing; formats
// without alpha ignore both flags. Scale and offset are four floats each
// (R, G, B, A), applied after the view. An exception of the transform leaves
// the rows before the failing one rewritten and the others untouched.
void transformDisplayPixels(ChannelView view, const RowTransform& step, std::uint32_t width, std::uint32_t height,
                            std::uint32_t format, bool unpremultiplyOnRead, bool premultiplyOnWrite, const float* scale,
                            const float* offset, std::int64_t rowStride, void* data);

// The same family under its other names: the display dispatcher of one
// channel, and the transform path (view RGBA) with the caller's row step.
inline void dispatchDisplayRows(DisplayChannel channel, const RowTransform& step, std::uint32_t width,
                                std::uint32_t rows, std::uint32_t format, std::int32_t unpremultiplyInput,
                                std::int32_t premultiplyOutput, const float* gains, const float* offsets,
                                std::int64_t stride, void* pixels)
{
    transformDisplayPixels(channel, step, width, rows, format, unpremultiplyInput != 0, premultiplyOutput != 0, gains,
                           offsets, stride, pixels);
}

inline void transformPixels(const RowTransform& step, std::uint32_t width, std::uint32_t height, std::uint32_t format,
                            bool unpremultiplyOnRead, bool premultiplyOnWrite, const float* scale, const float* offset,
                            std::int64_t rowStride, void* data)
{
    transformDisplayPixels(RGBA, step, width, height, format, unpremultiplyOnRead, premultiplyOnWrite, scale, offset,
                           rowStride, data);
}

} // namespace Zdk::ColorManagement
