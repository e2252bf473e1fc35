#include "mattraengine/core/Processor.h"

#include <algorithm>
#include <cpuid.h>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <string>
#include <time.h>
#include <xmmintrin.h>

#include <fstream>
#include <vector>

namespace mattra {

uint32_t processorFeatures() {
  static const uint32_t features = [] {
    unsigned a = 0, b = 0, c = 0, d = 0;
    uint32_t word = 0;
    if (__get_cpuid(1, &a, &b, &c, &d)) {
      if (d & (1u << 26))
        word |= FeatureSse2;
      if (c & 1u)
        word |= FeatureSse3;
      if (c & (1u << 19))
        word |= FeatureSse41;
    }
    return word;
  }();
  return features;
}

uint32_t engineFloatModeBits() {
  static const uint32_t bits = 0x9F80u | ((processorFeatures() & FeatureSse3) ? 0x40u : 0u);
  return bits;
}

uint32_t enterEngineFloatMode() {
  const uint32_t saved = _mm_getcsr();
  _mm_setcsr(saved | engineFloatModeBits());
  return saved;
}

void restoreFloatMode(uint32_t saved) { _mm_setcsr(saved); }

uint32_t countPhysicalCores(std::span<const std::pair<int, int>> packageCorePairs) {
  std::set<std::pair<int, int>> unique(packageCorePairs.begin(), packageCorePairs.end());
  return std::min<uint32_t>(static_cast<uint32_t>(unique.size()), 32);
}

uint32_t countFromAffinityMask(uint64_t mask) {
  return std::min<uint32_t>(static_cast<uint32_t>(__builtin_popcountll(mask)), 32);
}

namespace {

bool readInt(const std::string& path, int& value) {
  std::ifstream in(path);
  return static_cast<bool>(in >> value);
}

}  // namespace

uint32_t processorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0)
    return 1;
  std::vector<std::pair<int, int>> pairs;
  uint64_t lowMask = 0;
  bool topologyKnown = true;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &set))
      continue;
    if (cpu < 64)
      lowMask |= uint64_t(1) << cpu;
    const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
    int package = 0, core = 0;
    if (topologyKnown && readInt(base + "physical_package_id", package) && readInt(base + "core_id", core))
      pairs.emplace_back(package, core);
    else
      topologyKnown = false;
  }
  uint32_t count = topologyKnown ? countPhysicalCores(pairs) : countFromAffinityMask(lowMask);
  return std::max<uint32_t>(count, 1);
}

void nameCurrentThread() { pthread_setname_np(pthread_self(), kEngineThreadName); }

uint64_t nowMicroseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec)) / 1000ull;
}

}  // namespace mattra
