// A counting semaphore with a maximum count: releases beyond it are absorbed.
#pragma once

#include <condition_variable>
#include <mutex>

namespace mattra {

class Semaphore {
public:
  explicit Semaphore(int maximum) : maximum_(maximum) {}

  void release() {
    {
      std::lock_guard lock(mutex_);
      if (count_ < maximum_)
        ++count_;
    }
    cv_.notify_one();
  }

  void acquire() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return count_ > 0; });
    --count_;
  }

private:
  std::mutex mutex_;
  std::condition_variable cv_;
  int count_ = 0;
  int maximum_;
};

// A semaphore whose count is guarded by a mutex the caller already holds, so
// that releasing that mutex and starting the wait are one step.
class LockedSemaphore {
public:
  void release(std::unique_lock<std::mutex>&) {
    count_ = 1;  // maximum count 1
    cv_.notify_all();
  }
  void wait(std::unique_lock<std::mutex>& lock) {
    cv_.wait(lock, [&] { return count_ > 0; });
    count_ = 0;
  }

private:
  std::condition_variable cv_;
  int count_ = 0;
};

}  // namespace mattra
