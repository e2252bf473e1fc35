#include "gl/base/GlDebugOutput.h"

#include "gl/base/GlDispatch.h"

#include <atomic>
#include <mutex>

namespace Zdk {

namespace {

std::atomic<bool> g_enabled{false};

struct Collected {
    std::mutex mutex;
    std::vector<std::string> errors;
};

Collected& collected()
{
    static Collected value;
    return value;
}

void GLAPIENTRY onDebugMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message,
                               const void*)
{
    if (type != GL_DEBUG_TYPE_ERROR)
        return;
    auto& c = collected();
    std::lock_guard lock(c.mutex);
    c.errors.emplace_back(message, length >= 0 ? std::size_t(length) : std::string(message).size());
}

} // namespace

void setGlDebugOutputEnabled(bool enabled)
{
    g_enabled = enabled;
}

bool isGlDebugOutputEnabled()
{
    return g_enabled;
}

void attachGlDebugOutput()
{
    if (!g_enabled || !gl().DebugMessageCallback)
        return;
    gl().Enable(GL_DEBUG_OUTPUT);
    gl().Enable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    gl().DebugMessageCallback(&onDebugMessage, nullptr);
}

std::vector<std::string> takeGlDebugErrors()
{
    auto& c = collected();
    std::lock_guard lock(c.mutex);
    std::vector<std::string> result;
    result.swap(c.errors);
    return result;
}

} // namespace Zdk
