#pragma once
// The processor features the pixel kernels choose their vector paths by,
// asked of the processor once and kept for the life of the process.
#include <cstdint>

namespace Zdk::Platform {

enum CpuFeature : std::uint32_t {
    CpuMmx = 1u << 0,
    CpuSse = 1u << 2,
    CpuSse2 = 1u << 3,
    CpuSse3 = 1u << 4,
    CpuSsse3 = 1u << 5,
    CpuSse41 = 1u << 6,
    CpuAvx = 1u << 7, // only when the operating system saves the AVX state
    CpuAlwaysSet = 1u << 9,
    CpuF16c = 1u << 10,
};

// The bit set of CpuFeature; computed on the first call.
std::uint32_t cpuFeatures();

inline bool hasCpuFeature(CpuFeature feature)
{
    return (cpuFeatures() & feature) != 0;
}

} // namespace Zdk::Platform
