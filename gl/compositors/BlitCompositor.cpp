#include "gl/compositors/CompositorChain.h"

#include "gl/compositors/FullscreenShaders.h"
#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/ShaderSourceCache.h"
#include "gl/nylpp/ThreadLocalStorage.h"

namespace Zdk::KxRenderer {

namespace {

constexpr std::string_view copyBody = R"(
ZDK_IN(vec2, vuv0, ZDK_LOC_UV0)
ZDK_SAMPLER(usrcsmp)
void main()
{
    ZDK_FRAGCOLOR = ZDK_SAMPLE(usrcsmp, vuv0);
}
)";

class BlitCompositor final : public Compositor {
public:
    bool isEnabled() const override { return true; }
    int inputUsage() const override { return 0; }
    int targetKind() const override { return 1; }
    int depthUsage() const override { return 2; }
    NYLpp::PixelFormat outputFormat(NYLpp::PixelFormat requested, CompositorContext&) const override { return requested; }
    NYLpp::PixelFormat workingFormat(NYLpp::PixelFormat output, CompositorContext&) const override { return output; }
    Rect outputSize(const Rect& written, const Camera&, const RenderTarget&, CompositorContext&) const override
    {
        return written;
    }
    Rect renderSize(const Rect& output, const Camera&) const override { return output; }
    void releaseGlResources(NYLpp::ThreadLocalStorage&) override {}

    void render(const NYLpp::Texture& input, const Camera&, const RenderTarget&, NYLpp::Texture& output,
                CompositorContext& context) override
    {
        NYLpp::ThreadLocalStorage& storage = *context.storage();
        const auto outType = NYLpp::pixelFormatInfo(output.format()).componentType;
        const auto inType = NYLpp::pixelFormatInfo(input.format()).componentType;
        const bool convert = context.targetRole() == 0
                             && ((outType == NYLpp::ComponentType::UNorm) != (inType == NYLpp::ComponentType::UNorm));
        const NYLpp::SourcePiece body = convert ? NYLpp::shaderSource(QStringLiteral(":/linear2sRGB.frag.glsl"))
                                                : NYLpp::SourcePiece::literal(copyBody);
        const FragmentPieces fragment = fragmentWithPreamble(body);
        auto pipeline = storage.createPipeline(
            {NYLpp::SourcePiece::literal(fullscreenVertexShader()), fragment.source()});
        NYLpp::ShaderInputsHandle inputs(pipeline);
        inputs->setTexture("usrcsmp", input, 1, 2);
        NYLpp::RenderPass pass(storage, NYLpp::Attachment(output));
        NYLpp::Draw::drawFullscreenTriangle(pass, *inputs);
    }
};

} // namespace

std::unique_ptr<Compositor> makeBlitCompositor()
{
    return std::make_unique<BlitCompositor>();
}

} // namespace Zdk::KxRenderer
