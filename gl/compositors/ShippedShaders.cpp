#include "gl/compositors/FullscreenShaders.h"

#include "gl/imageops/ChannelTransform.h"
#include "gl/imageops/Histogram.h"
#include "gl/imageops/MinMax.h"
#include "gl/nylpp/ShaderSourceCache.h"
#include "gl/nylpp/Texture.h"

#include <QFile>

namespace Zdk::KxRenderer {

std::vector<ShippedShader> shippedShaders()
{
    auto resource = [](const char* path) {
        return NYLpp::expandShaderImports(std::string("import ") + path + "\n");
    };
    std::vector<ShippedShader> shaders{
        {"fullscreen triangle", "vert", std::string(fullscreenVertexShader())},
        {"shadow mask", "frag", std::string(shadowMaskFragmentShader())},
        {"linear to sRGB blit", "frag", std::string(fragmentPreamble()) + resource("linear2sRGB.frag.glsl")},
        {"texture copy vertex", "vert", std::string(NYLpp::builtInBlitVertexSource())},
        {"texture copy fragment", "frag", std::string(NYLpp::builtInBlitFragmentSource())},
        {"min/max reduction", "frag", std::string(minMaxFragmentShader())},
        {"histogram scatter", "vert", std::string(histogramVertexShader())},
        {"histogram count", "frag", std::string(histogramFragmentShader())},
        {"channel transform", "frag", std::string(channelTransformFragmentShader())},
    };
    return shaders;
}

} // namespace Zdk::KxRenderer
