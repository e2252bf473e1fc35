#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace Zdk {

// Hashes a buffer (MurmurHash3 x64 128) on a thread of Qt's global pool while
// the caller is still filling it, so that a large read costs about the longer
// of reading and hashing instead of both. The caller reports how far the
// buffer is final; the hash follows behind. When no pool thread picks the
// work up in time, finish() hashes what is left itself, so a busy pool only
// costs the overlap.
class PipelinedChecksum {
public:
    PipelinedChecksum(const std::uint8_t* data, std::uint32_t seed);
    PipelinedChecksum(const PipelinedChecksum&) = delete;
    PipelinedChecksum& operator=(const PipelinedChecksum&) = delete;
    // Without finish(), stops the hashing; either way the buffer is no longer
    // read once the destructor returns.
    ~PipelinedChecksum();

    // The first `byteCount` bytes of the buffer are final (counts only grow).
    void landed(std::uint64_t byteCount);
    // The hash of every landed byte; waits for the hashing to end.
    std::array<std::uint64_t, 2> finish();

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace Zdk
