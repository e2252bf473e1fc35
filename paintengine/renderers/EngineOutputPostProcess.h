#pragma once
// The post-processing of a finished output: padding across UV seams
// (advection through the padding indirection map), filling outside the UV
// mask, premultiplication or matte over the channel's background colour,
// green flip; and the height-to-normal program.
#include "paintengine/renderers/EngineOutput.h"
#include "paintengine/renderers/EngineTileRenderer.h"
#include "paintengine/surfaces/EngineSurfaceReader.h"

#include "gl/nylpp/PixelFormat.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Zdk::NYLpp {
class Pipeline;
}

namespace Zdk::PaintEngine {

class EngineDirtyGrid;
struct EngineShaderText;

class EngineOutputPostProcess : public EngineTileRendererBase {
public:
    EngineOutputPostProcess(const EngineOutputRenderRequest& request, EngineSurfaceGrid& destination,
                            EngineSurfaceReaderBase& source, const EngineOutputOptions& options,
                            NYLpp::PixelLayout sourceLayout, std::uint64_t channel, const EngineDirtyGrid* dirty);
    ~EngineOutputPostProcess() override;

    std::array<std::int32_t, 4> extent() const override;
    void renderTile(std::int32_t x, std::int32_t y) override;
    bool maskOnlyPadding() const { return maskOnlyPadding_; }

private:
    EngineRenderContext* context_;
    EngineSurfaceReaderBase* source_;
    EngineSurfaceGrid* destination_;
    const EngineDirtyGrid* dirty_;
    std::shared_ptr<NYLpp::Pipeline> pipeline_;
    std::optional<EngineSurfaceGrid> mask_;
    EngineSurfaceRef paddingIndirection_;
    EngineSurfaceRef paddingComposite_;
    std::optional<EngineSurfaceGrid> indirection_;
    std::array<float, 4> usize_{};
    std::optional<std::array<float, 4>> backColor_;
    std::optional<float> advectionDistance_;
    bool compositeOff_ = false;
    bool uvSpacePadding_ = false;
    bool maskOnlyPadding_ = false;
    bool advection_ = false;
};

// A two-channel float slope map of a height texture of the same size.
NYLpp::Texture heightToNormal(EngineRenderContext& context, const NYLpp::Texture& height);

// The post-process and height-to-normal program texts for the shader validator.
std::vector<EngineShaderText> postProcessProgramTexts();

} // namespace Zdk::PaintEngine
