#pragma once
// How much video and system memory the engine, the texture pool, the bakers,
// the export writer and the resource loader may size themselves by.
#include <cstdint>

namespace Zdk {

struct GlInfo;

// Bytes: the override when set, else the detected video memory (a quarter of
// the system memory before the GL information is known); memory shared with
// the system counts for at most half of it.
std::uint64_t videoMemoryBudget();
// Bytes: the system memory, less what shared video memory takes of it.
std::uint64_t systemMemoryBudget();

// The same rules over given facts.
std::uint64_t videoMemoryBudget(const GlInfo& gl, std::uint64_t ram, std::uint32_t overrideMegabytes);
std::uint64_t systemMemoryBudget(const GlInfo& gl, std::uint64_t ram, std::uint32_t overrideMegabytes);

} // namespace Zdk
