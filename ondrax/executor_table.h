#pragma once

#include "ondrax/executor.h"

#include <cstdint>

namespace ondrax {

// The program-wide executors through which code chooses where its work runs.
enum class ExecutorKind : std::int32_t {
    SerialPool = 0, // one task at a time, in submission order, on the Qt thread pool
    MainThread = 1, // the GUI thread's event loop
    GpuWorker = 2,  // the "GPU Worker Thread", installed at start-up
    ThreadPool = 3, // the global Qt thread pool
};

// A copy of the executor stored for a kind; an empty slot gives an empty
// executor, whose call throws std::bad_function_call. A kind outside 0 to 3
// throws std::out_of_range.
executor_function executorFor(ExecutorKind kind);

// Replaces the executor of a kind; std::out_of_range for a kind outside 0 to 3.
void setExecutor(ExecutorKind kind, executor_function executor);

// Empties every slot (at shutdown, before the worker threads are joined).
void resetExecutors();

} // namespace ondrax
