#include "kxapplicationstate/MemoryBudgets.h"

#include "kxapplicationstate/GlInfo.h"
#include "kxapplicationstate/RunTimeFeatures.h"
#include "kxapplicationstate/SystemInfo.h"

#include <algorithm>

namespace Zdk {

std::uint64_t videoMemoryBudget(const GlInfo& gl, std::uint64_t ram, std::uint32_t overrideMegabytes)
{
    if (overrideMegabytes != 0)
        return std::uint64_t(overrideMegabytes) << 20;
    // Without GL information yet, a budget of 0 would starve every budget
    // derived from it.
    std::uint64_t budget = gl.videoMemory != 0 ? gl.videoMemory : ram / 4;
    if (gl.vendorKind == GpuVendorKind::Apple)
        budget = std::min(budget, ram / 2);
    return budget;
}

std::uint64_t systemMemoryBudget(const GlInfo& gl, std::uint64_t ram, std::uint32_t overrideMegabytes)
{
    if (gl.vendorKind != GpuVendorKind::Apple)
        return ram;
    return ram - std::min(ram / 2, videoMemoryBudget(gl, ram, overrideMegabytes));
}

std::uint64_t videoMemoryBudget()
{
    return videoMemoryBudget(glInfo(), systemMemoryInfo().ram, vramBudgetOverride());
}

std::uint64_t systemMemoryBudget()
{
    return systemMemoryBudget(glInfo(), systemMemoryInfo().ram, vramBudgetOverride());
}

} // namespace Zdk
