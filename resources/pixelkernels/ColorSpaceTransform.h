#pragma once
// The colour-space transform as the CPU pixel kernels see it: an operation
// on rows of float RGBA pixels, and its application to images of every
// packed pixel layout.
#include <cstdint>

namespace Zdk::ColorManagement {

// The pixel layouts of the CPU colour path: the surface pixel formats from
// PF_LUM16 up, one lower below it. 6 is accepted as BGRA8.
enum TransformPixelFormat : std::uint32_t {
    L8 = 0,
    LA8 = 1,
    RGB8 = 2,
    BGR8 = 3,
    RGBA8 = 4,
    BGRA8 = 5,
    BGRA8Alias = 6,
    L16 = 7,
    LA16 = 8,
    RGB16 = 9,
    RGBA16 = 10,
    L16F = 11,
    LA16F = 12,
    RGB16F = 13,
    RGBA16F = 14,
    L32F = 15,
    LA32F = 16,
    RGB32F = 17,
    RGBA32F = 18,
};

class ColorSpaceTransform {
public:
    virtual ~ColorSpaceTransform() = default;

    // True when applying the transform would change no pixel.
    virtual bool isNoOp() const = 0;
    // Transforms in place `height` rows of `width` float RGBA pixels whose
    // rows start `rowStride` bytes apart; changes nothing else.
    virtual void applyRGBA(std::uint32_t width, std::uint32_t height, std::int64_t rowStride, float* data) const = 0;
    // The same operation under the name the display kernels use.
    void applyImage(std::uint32_t width, std::uint32_t height, std::int64_t rowStride, float* data) const
    {
        applyRGBA(width, height, rowStride, data);
    }

    // Transforms an image of any TransformPixelFormat in place, unpremultiplying
    // and premultiplying around the transform when `premultiplied`. Straight
    // RGBA32F images go to the transform as they are; others pass through a
    // float row each, clamped on the way in and quantised on the way out.
    void applyToPixels(std::uint32_t width, std::uint32_t height, std::uint32_t format, bool premultiplied,
                       std::int64_t rowStride, void* data) const;
};

} // namespace Zdk::ColorManagement
