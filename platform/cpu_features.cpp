#include "platform/cpu_features.h"

#include <cpuid.h>

namespace Zdk::Platform {

namespace {

std::uint32_t queryCpuFeatures()
{
    std::uint32_t features = CpuAlwaysSet;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx))
        return features;
    if (edx & bit_MMX)
        features |= CpuMmx;
    if (edx & bit_SSE)
        features |= CpuSse;
    if (edx & bit_SSE2)
        features |= CpuSse2;
    if (ecx & bit_SSE3)
        features |= CpuSse3;
    if (ecx & bit_SSSE3)
        features |= CpuSsse3;
    if (ecx & bit_SSE4_1)
        features |= CpuSse41;
    if (ecx & bit_F16C)
        features |= CpuF16c;
    // AVX registers are usable only when the system saves their state on a
    // context switch (XCR0 bits 1 and 2).
    if ((ecx & bit_AVX) && (ecx & bit_OSXSAVE)) {
        unsigned xcr0Low = 0, xcr0High = 0;
        __asm__ volatile("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
        if ((xcr0Low & 0x6u) == 0x6u)
            features |= CpuAvx;
    }
    return features;
}

} // namespace

std::uint32_t cpuFeatures()
{
    static const std::uint32_t features = queryCpuFeatures();
    return features;
}

} // namespace Zdk::Platform
