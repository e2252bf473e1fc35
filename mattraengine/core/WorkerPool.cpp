#include "mattraengine/core/WorkerPool.h"

#include "mattraengine/core/Memory.h"
#include "mattraengine/core/Processor.h"

namespace mattra {

void TaskQueue::push(Task* task) {
  task->link.store(nullptr, std::memory_order_relaxed);
  Task* previous = tail.exchange(task, std::memory_order_acq_rel);
  previous->link.store(task, std::memory_order_release);
}

Task* TaskQueue::pop() {
  Task* first = head;
  Task* next = first->link.load(std::memory_order_acquire);
  if (first == &stub) {
    if (!next)
      return nullptr;
    head = next;
    first = next;
    next = next->link.load(std::memory_order_acquire);
  }
  if (next) {
    head = next;
    return first;
  }
  if (first != tail.load(std::memory_order_acquire))
    return nullptr;  // a producer has not linked its node yet
  push(&stub);
  next = first->link.load(std::memory_order_acquire);
  if (next) {
    head = next;
    return first;
  }
  return nullptr;
}

TaskCounters& taskCounters() {
  static TaskCounters counters;
  return counters;
}

namespace {

void runQueueDry(WorkerRecord& worker) {
  while (Task* task = worker.tasks.pop()) {
    worker.tasks.count.fetch_sub(1, std::memory_order_relaxed);
    task->run(task);
    worker.freeTasks.push(task);
    worker.freeTasks.count.fetch_add(1, std::memory_order_relaxed);
    worker.pending.fetch_sub(1, std::memory_order_acq_rel);
  }
  if (worker.workerZeroSemaphore)
    worker.workerZeroSemaphore->release();
}

void* workerMain(void* argument) {
  auto& worker = *static_cast<WorkerRecord*>(argument);
  nameCurrentThread();
  enterEngineFloatMode();
  while (worker.running.load(std::memory_order_acquire)) {
    runQueueDry(worker);
    worker.semaphore.acquire();
  }
  runQueueDry(worker);
  return nullptr;
}

void freeTask(WorkerPool& pool, Task* task) {
  task->~Task();
  engineFree(pool.context, task);
  taskCounters().freed.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

bool startPool(WorkerPool& pool, MattraContext_* context, uint32_t count) {
  pool.context = context;
  pool.count = count;
  pool.workers = static_cast<WorkerRecord*>(engineAlloc(context, sizeof(WorkerRecord) * count, 64));
  if (!pool.workers) {
    pool.count = 0;
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    auto* worker = new (&pool.workers[i]) WorkerRecord();
    worker->index = i;
    worker->pool = &pool;
    worker->running = 1;
    worker->workerZeroSemaphore = i == 0 ? nullptr : &pool.workers[0].semaphore;
  }
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 16u << 20);
  for (uint32_t i = 1; i < count; ++i) {
    WorkerRecord& worker = pool.workers[i];
    worker.hasThread = pthread_create(&worker.thread, &attributes, workerMain, &worker) == 0;
  }
  pthread_attr_destroy(&attributes);
  return true;
}

Task* takeTask(WorkerPool& pool, uint32_t worker) {
  WorkerRecord& record = pool.workers[worker];
  if (Task* task = record.freeTasks.pop()) {
    record.freeTasks.count.fetch_sub(1, std::memory_order_relaxed);
    return task;
  }
  void* memory = engineAlloc(pool.context, sizeof(Task), 16);
  if (!memory)
    return nullptr;
  taskCounters().allocated.fetch_add(1, std::memory_order_relaxed);
  auto* task = new (memory) Task();
  task->owner = &record;
  return task;
}

void submitTask(WorkerPool& pool, uint32_t worker, Task* task) {
  WorkerRecord& record = pool.workers[worker];
  task->owner = &record;
  record.pending.fetch_add(1, std::memory_order_acq_rel);
  record.tasks.push(task);
  record.tasks.count.fetch_add(1, std::memory_order_relaxed);
  record.semaphore.release();
}

void drainAndWait(WorkerPool& pool) {
  if (!pool.workers)
    return;
  for (;;) {
    runQueueDry(pool.workers[0]);
    bool idle = true;
    for (uint32_t i = 0; i < pool.count; ++i)
      idle = idle && pool.workers[i].pending.load(std::memory_order_acquire) == 0;
    if (idle)
      return;
    pool.workers[0].semaphore.acquire();
  }
}

void stopPool(WorkerPool& pool) {
  if (!pool.workers)
    return;
  drainAndWait(pool);
  for (uint32_t i = 0; i < pool.count; ++i) {
    WorkerRecord& worker = pool.workers[i];
    worker.running.store(0, std::memory_order_release);
    worker.semaphore.release();
    if (worker.hasThread)
      pthread_join(worker.thread, nullptr);
  }
  for (uint32_t i = 0; i < pool.count; ++i) {
    WorkerRecord& worker = pool.workers[i];
    while (Task* task = worker.freeTasks.pop())
      freeTask(pool, task);
    worker.~WorkerRecord();
  }
  engineFree(pool.context, pool.workers);
  pool.workers = nullptr;
  pool.count = 0;
}

}  // namespace mattra
