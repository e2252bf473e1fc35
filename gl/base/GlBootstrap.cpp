#include "gl/base/GlBootstrap.h"

#include "gl/base/GlDispatch.h"
#include "zdkqt/Logger.h"

#include <array>

namespace Zdk {

void fillLoadedGlDispatch();

namespace {

struct GlFacts {
    bool initialised = false;
    std::uint32_t glVersion = 110;
    std::uint32_t glslVersion = 0;
    std::int32_t unpackAlignment = 4;
    std::int32_t packAlignment = 4;
    std::int32_t maxTextureImageUnits = 16;
};

GlFacts& facts()
{
    static GlFacts values;
    return values;
}

struct VersionRow {
    GLboolean* flag;
    std::uint32_t gl;
    std::uint32_t glsl;
};

} // namespace

Logger& glLogger()
{
    static Logger logger;
    return logger;
}

bool initGlew()
{
    auto& f = facts();
    if (f.initialised)
        return true;
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    if (result != GLEW_OK) {
        glLogger().error("") << "GLEW initialization failed: '"
                             << reinterpret_cast<const char*>(glewGetErrorString(result)) << "'";
        return false;
    }
    // glewInit asks for the extension string the old way, which a core
    // profile answers with an error; it is drained here once.
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        glLogger().warning("") << "GLEW init generate an OpenGL error(" << error << ")";

    const std::array<VersionRow, 11> versions{{
        {&__GLEW_VERSION_4_5, 450, 450},
        {&__GLEW_VERSION_4_4, 440, 440},
        {&__GLEW_VERSION_4_3, 430, 430},
        {&__GLEW_VERSION_4_2, 420, 420},
        {&__GLEW_VERSION_4_1, 410, 410},
        {&__GLEW_VERSION_4_0, 400, 400},
        {&__GLEW_VERSION_3_3, 330, 330},
        {&__GLEW_VERSION_3_2, 320, 150},
        {&__GLEW_VERSION_3_1, 310, 140},
        {&__GLEW_VERSION_3_0, 300, 130},
        {&__GLEW_VERSION_2_1, 210, 120},
    }};
    bool found = false;
    for (const auto& row : versions) {
        if (*row.flag) {
            f.glVersion = row.gl;
            f.glslVersion = row.glsl;
            found = true;
            break;
        }
    }
    fillLoadedGlDispatch();
    if (!found && f.glVersion < 210) {
        f.initialised = true;
        return true;
    }
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &f.unpackAlignment);
    glGetIntegerv(GL_PACK_ALIGNMENT, &f.packAlignment);
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &f.maxTextureImageUnits);
    f.initialised = true;
    return true;
}

namespace NYLpp {

std::uint32_t glVersion() { return facts().glVersion; }
std::uint32_t glslVersion() { return facts().glslVersion; }
bool hasGl43() { return facts().glVersion > 429; }
std::int32_t maxTextureImageUnits() { return facts().maxTextureImageUnits; }
std::int32_t transferAlignment() { return facts().packAlignment; }
std::int32_t uploadAlignment() { return facts().unpackAlignment; }
bool hasBindlessTextures() { return gl().bindlessTexture; }

} // namespace NYLpp

} // namespace Zdk
