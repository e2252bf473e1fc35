#pragma once

// Tasks, futures with continuations, packaged tasks, joins, serial queues and
// executors.
#include "ondrax/executor.h"
#include "ondrax/executor_table.h"
#include "ondrax/future.h"
#include "ondrax/future_error.h"
#include "ondrax/packaged_task.h"
#include "ondrax/serial_queue.h"
#include "ondrax/task.h"
#include "ondrax/thread_pool.h"
#include "ondrax/when_all.h"
