#pragma once
// Process-wide switches and limits set once at start-up from the command line
// and the preferences, and read everywhere without caching.
#include <cstdint>
#include <optional>

namespace Zdk {

enum RunTimeFeature : int {
    Tessellation = 0,
    ForceDxr = 1,
    ForceOptix = 2,
    AutoUnwrap = 3,
    DebugMode = 4,
    Python = 5,
    BackendRecording = 6,
    Paint8k = 7,
    CorvaneInterop = 8,
    WarpTangents = 9,
    ReuseTextureCache = 10,
    ExportUsdAscii = 11,
    VersionChecking = 12,
};

inline constexpr int kRunTimeFeatureCount = 13;

// A feature outside the table throws std::out_of_range and changes nothing.
bool isRunTimeFeatureEnabled(RunTimeFeature feature);
void setRunTimeFeatureEnabled(RunTimeFeature feature, bool enabled);

// The video-memory budget forced by the user, in MiB; 0 leaves it to the driver.
void setVramBudgetOverride(std::uint32_t megabytes);
std::uint32_t vramBudgetOverride();
// The override from MATTRA_TINTOR_VRAM_BUDGET, 0 when unset or not a number.
std::uint32_t vramBudgetOverrideFromEnvironment();

void setResourcesAnalyticsNameEnabled(bool enabled);
bool resourcesAnalyticsNameEnabled();

// Clamped to 1..16; no value lets the viewport choose (halving on high-DPI screens).
std::optional<std::int32_t> setViewportResolutionDivisor(std::optional<std::int32_t> divisor);
std::optional<std::int32_t> viewportResolutionDivisor();

} // namespace Zdk
