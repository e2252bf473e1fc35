#include "gl/context/DeviceCapabilities.h"

#include "gl/base/GlBootstrap.h"
#include "gl/base/GlDispatch.h"
#include "gl/context/QGLManager.h"

#include <iostream>
#include <mutex>

namespace Zdk::NYLpp {

DeviceCapabilities::DeviceCapabilities()
{
    if (auto manager = glManager())
        if (ContextEntry* entry = manager->currentEntry())
            entry->context->makeCurrent();
    functionsLoaded = initGlew();
    words.fill(0);
    words[3] = words[4] = words[9] = 1;
    const std::uint32_t sparse = loadedGlDispatch().sparseTexture ? 1 : 0;
    words[7] = words[8] = sparse;
    hasCompute = hasGl43();
}

DeviceCapabilitiesHolder createDeviceCapabilities()
{
    ensureGLManager();
    return std::make_shared<const DeviceCapabilities>();
}

DeviceCapabilitiesHolder sharedDeviceCapabilities()
{
    static std::mutex mutex;
    static DeviceCapabilitiesHolder holder;
    std::lock_guard lock(mutex);
    if (!holder)
        holder = createDeviceCapabilities();
    return holder;
}

bool glFunctionsLoaded(const DeviceCapabilitiesHolder& holder)
{
    return holder && holder->functionsLoaded;
}

void initializeSurfaceFormat()
{
    setDefaultSurfaceFormat();
}

namespace {

LogSink& sinkSlot()
{
    static LogSink sink = &printLogLine;
    return sink;
}

} // namespace

const LogSink& setLogSink(LogSink sink)
{
    sinkSlot() = std::move(sink);
    return sinkSlot();
}

const LogSink& logSink()
{
    return sinkSlot();
}

void printLogLine(DPQLogLevel level, std::string_view tag, std::string_view message)
{
    static constexpr const char* names[] = {"FATAL", "ERROR", "WARNING", "INFO", "TRACE"};
    const auto index = static_cast<std::size_t>(level);
    std::cout << "[" << (index < 5 ? names[index] : "?") << "] | " << tag << " : " << message << std::endl;
}

} // namespace Zdk::NYLpp
