// What the engine asks of the processor: its feature bits, its physical core
// count, the floating-point mode of engine threads, names of engine threads and
// a monotonic clock in microseconds.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

namespace mattra {

enum ProcessorFeature : uint32_t {
  FeatureSse2 = 0x08,
  FeatureSse3 = 0x10,
  FeatureSse41 = 0x40,
};

// Computed once per process from CPUID leaf 1.
uint32_t processorFeatures();

// MXCSR bits every engine thread runs with: exceptions masked, flush to zero,
// and denormals are zero when the processor has SSE3.
uint32_t engineFloatModeBits();
uint32_t enterEngineFloatMode();  // returns the caller's MXCSR
void restoreFloatMode(uint32_t saved);

// Physical cores from (package, core) pairs of the processors the process may
// run on; when the topology cannot be read, the bits of the affinity mask.
// Capped at 32.
uint32_t countPhysicalCores(std::span<const std::pair<int, int>> packageCorePairs);
uint32_t countFromAffinityMask(uint64_t mask);
uint32_t processorCount();

constexpr const char* kEngineThreadName = "MattraThread";
void nameCurrentThread();

uint64_t nowMicroseconds();

}  // namespace mattra
