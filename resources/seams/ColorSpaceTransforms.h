#pragma once
// Stand-in for the colour-space transforms of colour management until that
// subsystem lands: a transform between two colour spaces of an OpenColorIO
// configuration, the transform that changes nothing, and the CPU display
// transform that shows an image through a channel view, gains and offsets.
#include "resources/pixelkernels/PixelRowKernels.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace Zdk::ColorManagement {

class NoOpTransform final : public ColorSpaceTransform {
public:
    bool isNoOp() const override { return true; }
    void applyRGBA(std::uint32_t, std::uint32_t, std::int64_t, float*) const override {}
};

// OpenColorIO's CPU processor between two colour spaces.
class OcioColorSpaceTransform final : public ColorSpaceTransform {
public:
    // From a configuration file; throws std::runtime_error with OpenColorIO's
    // message when the file or a colour space cannot be used.
    static std::shared_ptr<OcioColorSpaceTransform> fromConfigFile(const QString& path, const QString& source,
                                                                   const QString& destination);
    // From the text of a configuration.
    static std::shared_ptr<OcioColorSpaceTransform> fromConfigText(const QByteArray& text, const QString& source,
                                                                   const QString& destination);
    ~OcioColorSpaceTransform() override;

    bool isNoOp() const override;
    void applyRGBA(std::uint32_t width, std::uint32_t height, std::int64_t rowStride, float* data) const override;

    struct Processor;

private:
    explicit OcioColorSpaceTransform(std::unique_ptr<Processor> processor);
    std::unique_ptr<Processor> processor_;
};

// The CPU form of the display pass.
class DisplayTransform {
public:
    explicit DisplayTransform(std::shared_ptr<const ColorSpaceTransform> transform = nullptr);

    // Rewrites the pixels in place; does nothing when the settings are neutral
    // (equal flags, view RGBA, unit gains, no exposure, no offsets) and the
    // transform is absent or changes nothing.
    void apply(std::uint32_t width, std::uint32_t rows, std::uint32_t format, std::int64_t stride, void* pixels) const;

    std::shared_ptr<const ColorSpaceTransform> transform;
    std::uint32_t channel = RGBA;
    std::array<float, 4> gains{1.0f, 1.0f, 1.0f, 1.0f};
    float exposure = 0.0f;
    std::array<float, 4> offsets{0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t unpremultiplyInput = 0;
    std::int32_t premultiplyOutput = 0;
};

} // namespace Zdk::ColorManagement
