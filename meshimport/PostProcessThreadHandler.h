#pragma once
// The task handler through which post-processing of a scene is split into
// tasks run elsewhere. assimp as shipped runs its steps one after the other
// and has no such hook, so the interface is the project's own.
#include <cstdint>
#include <functional>

namespace Zdk {

class PostProcessThreadHandler {
public:
    virtual ~PostProcessThreadHandler() = default;

    // Starts a batch of `taskCount` slots sharing `mutexCount` mutexes.
    virtual void Prepare(std::uint32_t taskCount, std::uint32_t mutexCount) = 0;
    // Starts `task` for `slot` and returns at once.
    virtual void Run(const std::function<bool()>& task, std::uint32_t slot) = 0;
    // Waits for every task of the batch; the OR of their results.
    virtual bool WaitAll() = 0;
    virtual bool Lock(std::int32_t mutex) = 0;
    virtual bool Unlock(std::int32_t mutex) = 0;
};

} // namespace Zdk
