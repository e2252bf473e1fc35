#include "kxapplicationstate/RunTimeFeatures.h"

#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace Zdk {

namespace {

std::array<std::atomic<bool>, kRunTimeFeatureCount> features = {
    true, false, false, false, false, true, false, false, false, false, true, false, true};
std::atomic<std::uint32_t> vramOverride{0};
std::atomic<bool> analyticsName{false};
std::mutex divisorMutex;
std::optional<std::int32_t> divisor;

std::atomic<bool>& feature(RunTimeFeature which)
{
    const int index = int(which);
    if (index < 0 || index >= kRunTimeFeatureCount)
        throw std::out_of_range("run-time feature index out of range");
    return features[std::size_t(index)];
}

} // namespace

bool isRunTimeFeatureEnabled(RunTimeFeature which)
{
    return feature(which);
}

void setRunTimeFeatureEnabled(RunTimeFeature which, bool enabled)
{
    feature(which) = enabled;
}

void setVramBudgetOverride(std::uint32_t megabytes)
{
    vramOverride = megabytes;
}

std::uint32_t vramBudgetOverride()
{
    return vramOverride;
}

std::uint32_t vramBudgetOverrideFromEnvironment()
{
    bool ok = false;
    const std::uint32_t value = qEnvironmentVariable("MATTRA_TINTOR_VRAM_BUDGET", QStringLiteral("0")).toUInt(&ok);
    return ok ? value : 0;
}

void setResourcesAnalyticsNameEnabled(bool enabled)
{
    analyticsName = enabled;
}

bool resourcesAnalyticsNameEnabled()
{
    return analyticsName;
}

std::optional<std::int32_t> setViewportResolutionDivisor(std::optional<std::int32_t> value)
{
    if (value)
        value = std::clamp(*value, 1, 16);
    std::lock_guard hold(divisorMutex);
    divisor = value;
    return value;
}

std::optional<std::int32_t> viewportResolutionDivisor()
{
    std::lock_guard hold(divisorMutex);
    return divisor;
}

} // namespace Zdk
