// The context's CPU workers: worker 0 is the thread that submits work, workers
// 1 to P are threads of the pool. Each worker has a lock-free task queue and a
// queue of finished tasks to recycle.
#pragma once

#include "mattraengine/core/Semaphore.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

struct MattraContext_;

namespace mattra {

struct WorkerRecord;

struct Task {
  std::atomic<Task*> link{nullptr};
  void (*run)(Task*) = nullptr;
  WorkerRecord* owner = nullptr;
  alignas(16) uint8_t payload[128];
};

// Vyukov's intrusive multi-producer single-consumer queue.
struct TaskQueue {
  std::atomic<Task*> tail;
  Task* head;
  Task stub;
  std::atomic<int64_t> count{0};

  TaskQueue() : tail(&stub), head(&stub) {}
  void push(Task* task);
  Task* pop();
};

struct WorkerPool;

struct WorkerRecord {
  TaskQueue freeTasks;
  TaskQueue tasks;
  pthread_t thread{};
  bool hasThread = false;
  Semaphore semaphore{64};
  std::atomic<int> running{0};
  std::atomic<int64_t> pending{0};
  Semaphore* workerZeroSemaphore = nullptr;
  uint32_t index = 0;
  WorkerPool* pool = nullptr;
};

struct WorkerPool {
  MattraContext_* context = nullptr;
  uint32_t count = 0;
  WorkerRecord* workers = nullptr;  // count records
};

bool startPool(WorkerPool& pool, MattraContext_* context, uint32_t count);
void stopPool(WorkerPool& pool);

// A task of worker w to fill: recycled or new (null when allocation failed).
Task* takeTask(WorkerPool& pool, uint32_t worker);
void submitTask(WorkerPool& pool, uint32_t worker, Task* task);
void drainAndWait(WorkerPool& pool);

// Tasks allocated so far and freed so far (for tests of recycling).
struct TaskCounters {
  std::atomic<uint64_t> allocated{0};
  std::atomic<uint64_t> freed{0};
};
TaskCounters& taskCounters();

}  // namespace mattra
