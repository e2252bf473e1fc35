#pragma once

#include "ondrax/task.h"

#include <functional>

namespace ondrax {

// An executor accepts one task and arranges for it to run later, in its own
// context (a thread, a pool, an event loop). It may also drop the task, which
// destroys it unrun: a future waiting on that task then reports a broken promise.
// Any copyable callable taking a task<void()> by value is one, for instance
//
//     struct qthread_executor {
//         QThread* thread;
//         void operator()(ondrax::task<void()> t) const; // posts t to the thread
//     };
//
// and is stored type-erased wherever an executor is kept.
using executor_function = std::function<void(task<void()>)>;

// Runs each task at once, in the thread that hands it over (for continuations:
// the thread that completes the future).
struct immediate_executor {
    void operator()(task<void()> t) const { t(); }
};

} // namespace ondrax
