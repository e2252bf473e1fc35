#include "resources/seams/ColorSpaceTransforms.h"

#include <OpenColorIO/OpenColorIO.h>

#include <cmath>
#include <sstream>
#include <stdexcept>

namespace OCIO = OCIO_NAMESPACE;

namespace Zdk::ColorManagement {

struct OcioColorSpaceTransform::Processor {
    OCIO::ConstProcessorRcPtr processor;
    OCIO::ConstCPUProcessorRcPtr cpu;
};

namespace {

std::unique_ptr<OcioColorSpaceTransform::Processor> processorOf(const OCIO::ConstConfigRcPtr& config,
                                                                 const QString& source, const QString& destination)
{
    try {
        auto processor = std::make_unique<OcioColorSpaceTransform::Processor>();
        processor->processor =
            config->getProcessor(source.toUtf8().constData(), destination.toUtf8().constData());
        processor->cpu = processor->processor->getDefaultCPUProcessor();
        return processor;
    } catch (const OCIO::Exception& error) {
        throw std::runtime_error(error.what());
    }
}

} // namespace

OcioColorSpaceTransform::OcioColorSpaceTransform(std::unique_ptr<Processor> processor)
    : processor_(std::move(processor))
{
}

OcioColorSpaceTransform::~OcioColorSpaceTransform() = default;

std::shared_ptr<OcioColorSpaceTransform> OcioColorSpaceTransform::fromConfigFile(const QString& path,
                                                                                 const QString& source,
                                                                                 const QString& destination)
{
    try {
        const OCIO::ConstConfigRcPtr config = OCIO::Config::CreateFromFile(path.toUtf8().constData());
        return std::shared_ptr<OcioColorSpaceTransform>(
            new OcioColorSpaceTransform(processorOf(config, source, destination)));
    } catch (const OCIO::Exception& error) {
        throw std::runtime_error(error.what());
    }
}

std::shared_ptr<OcioColorSpaceTransform> OcioColorSpaceTransform::fromConfigText(const QByteArray& text,
                                                                                 const QString& source,
                                                                                 const QString& destination)
{
    try {
        std::istringstream stream(text.toStdString());
        const OCIO::ConstConfigRcPtr config = OCIO::Config::CreateFromStream(stream);
        return std::shared_ptr<OcioColorSpaceTransform>(
            new OcioColorSpaceTransform(processorOf(config, source, destination)));
    } catch (const OCIO::Exception& error) {
        throw std::runtime_error(error.what());
    }
}

bool OcioColorSpaceTransform::isNoOp() const
{
    return processor_->processor->isNoOp();
}

void OcioColorSpaceTransform::applyRGBA(std::uint32_t width, std::uint32_t height, std::int64_t rowStride,
                                        float* data) const
{
    if (width == 0 || height == 0)
        return;
    OCIO::PackedImageDesc image(data, long(width), long(height), 4, OCIO::BIT_DEPTH_F32, 4, 16, rowStride);
    processor_->cpu->apply(image);
}

DisplayTransform::DisplayTransform(std::shared_ptr<const ColorSpaceTransform> transform)
    : transform(std::move(transform))
{
}

void DisplayTransform::apply(std::uint32_t width, std::uint32_t rows, std::uint32_t format, std::int64_t stride,
                             void* pixels) const
{
    if (channel > AAAA)
        return;
    const bool neutral = unpremultiplyInput == premultiplyOutput && channel == RGBA && gains[0] == 1.0f
                         && gains[1] == 1.0f && gains[2] == 1.0f && gains[3] == 1.0f && exposure == 0.0f
                         && offsets[0] == 0.0f && offsets[1] == 0.0f && offsets[2] == 0.0f && offsets[3] == 0.0f;
    if (neutral && (!transform || transform->isNoOp()))
        return;
    const float f = std::exp2(exposure);
    const float scaled[4] = {f * gains[0], f * gains[1], f * gains[2], gains[3]};
    std::uint32_t rowWidth = width;
    dispatchDisplayRows(DisplayChannel(channel), RowTransform{transform.get(), &rowWidth}, width, rows, format,
                        unpremultiplyInput, premultiplyOutput, scaled, offsets.data(), stride, pixels);
}

} // namespace Zdk::ColorManagement
