// The single engine context: what every handle of the library shares.
#pragma once

#include "mattraengine/core/RecordPool.h"
#include "mattraengine/core/WorkerPool.h"
#include "mattraengine/include/mattra_ogl3.h"

#include <atomic>
#include <cstdint>

namespace mattra {
struct Handle;
struct GlBackend;
}  // namespace mattra

struct MattraContext_ {
  MattraContext_* self = nullptr;
  mattra::Handle* currentHandle = nullptr;
  mattra::RecordPool records;  // 96-byte records, 128 per block
  mattra::WorkerPool workers;
  mattra::GlBackend* gl = nullptr;  // null without a graphics device
  uint32_t dispatcherFlags = 0;
  void* graphicsDevice = nullptr;  // never kept
  MattraCallback callbacks[MATTRA_CB_COUNT] = {};
  mattra::Handle* handles = nullptr;
  uint32_t noDevice = 0;
  uint64_t processorCount = 0;
  uint32_t interfaceVersion = 0;
};

namespace mattra {

MattraContext_* theContext();
// The context when the pointer is the one initialisation handed out.
MattraContext_* checkedContext(MattraContext* context);

template <class Fn>
Fn callback(MattraContext_* context, int slot) {
  return reinterpret_cast<Fn>(context->callbacks[slot]);
}

}  // namespace mattra
