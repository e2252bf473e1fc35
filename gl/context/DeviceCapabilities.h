#pragma once
// What the GL driver can do, recorded once at start-up and read by the
// renderers as feature switches; and the GL layer's log sink.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Zdk::NYLpp {

struct DeviceCapabilities {
    // Builds the record with the calling thread's context current; the GL
    // manager must exist.
    DeviceCapabilities();

    // Words 3, 4 and 9 start at 1; 7 and 8 say whether sparse textures exist.
    std::array<std::uint32_t, 11> words{};
    bool hasCompute = false;   // GL 4.3 or later
    bool functionsLoaded = false;

    bool sparseTextures() const { return words[7] != 0; }
};

using DeviceCapabilitiesHolder = std::shared_ptr<const DeviceCapabilities>;

// Ensures the GL manager, makes the calling thread's context current and
// builds the record.
DeviceCapabilitiesHolder createDeviceCapabilities();
// The process-wide record, built once by the first caller.
DeviceCapabilitiesHolder sharedDeviceCapabilities();
bool glFunctionsLoaded(const DeviceCapabilitiesHolder& holder);

void initializeSurfaceFormat();

enum class DPQLogLevel : std::int32_t { Fatal = 0, Error = 1, Warning = 2, Info = 3, Trace = 4 };
using LogSink = std::function<void(DPQLogLevel, std::string_view tag, std::string_view message)>;

// Replaces the sink and returns it.
const LogSink& setLogSink(LogSink sink);
const LogSink& logSink();
// The default sink: "[LEVEL] | tag : message" on standard output.
void printLogLine(DPQLogLevel level, std::string_view tag, std::string_view message);

} // namespace Zdk::NYLpp
