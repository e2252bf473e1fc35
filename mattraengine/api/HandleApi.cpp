#include "mattraengine/api/Context.h"
#include "mattraengine/core/Budget.h"
#include "mattraengine/core/Commands.h"
#include "mattraengine/core/ComputeLoop.h"
#include "mattraengine/core/Handle.h"
#include "mattraengine/core/Memory.h"
#include "mattraengine/core/Processor.h"
#include "mattraengine/core/RenderJob.h"
#include "mattraengine/text/FontCache.h"

#include <cstring>

using namespace mattra;

namespace {

uint32_t lengthOfOutputDescs(MattraContext_* c) { return c->interfaceVersion >= 0x10008; }

// Blocking calls in mode 0 on an asynchronous computation wait for their
// acknowledgement; the lock is released and re-taken by the wait.
uint32_t queueAndMaybeWait(Handle& h, std::unique_lock<std::mutex>& lock, uint32_t mode, uint32_t reason) {
  if (!(h.runFlags & RunOwnThread))
    return MATTRA_OK;
  if (h.runFlags & (RunWaitingForCommands | RunHeld))
    h.wake.release(lock);
  if (mode != 0)
    return MATTRA_OK;
  if (h.waitReason != WaitNone)
    return MATTRA_ALREADY_WAITING;
  h.waitReason = reason;
  h.acknowledge.wait(lock);
  return MATTRA_OK;
}

}  // namespace

extern "C" {

uint32_t mattraHandleInit(MattraHandle** out, MattraContext* c, const void* data, uint64_t size,
                          const MattraHardResources* resources) {
  if (!out)
    return MATTRA_BAD_HANDLE;
  MattraContext_* ctx = checkedContext(c);
  if (!ctx)
    return MATTRA_BAD_CONTEXT;
  if (!data)
    return MATTRA_INVALID_ARGUMENT;
  if (reinterpret_cast<uintptr_t>(data) & 15)
    return MATTRA_UNALIGNED_DATA;
  Handle* h = nullptr;
  const uint32_t status = createHandle(ctx, static_cast<const uint8_t*>(data), size, resources, &h);
  if (status == MATTRA_OK)
    *out = toPublic(h);
  return status;
}

uint32_t mattraHandlePushOutputs(MattraHandle* handle, uint32_t flags, const uint32_t* list, uint32_t count,
                                 uint64_t userData) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  const bool byId = flags & MATTRA_OUTPUTS_BY_ID;
  if (list && count == 0)
    return MATTRA_EMPTY_OUTPUT_LIST;
  const uint64_t length = list ? count : h->outputCount;
  void* memory = nullptr;
  const bool keepList = list && (flags & MATTRA_KEEP_LIST) && !byId;
  if (list && !keepList) {
    memory = engineAlloc(h->context, outputJobBytes(*h, length), 16);
    if (!memory)
      return MATTRA_OUT_OF_MEMORY;
    auto* copy = static_cast<uint32_t*>(memory);
    for (uint64_t i = 0; i < length; ++i) {
      if (byId) {
        const int64_t index = findOutputIndex(h->view, list[i]);
        if (index < 0) {
          engineFree(h->context, memory);
          return MATTRA_UNKNOWN_OUTPUT_ID;
        }
        copy[i] = static_cast<uint32_t>(index);
      } else if (list[i] >= h->outputCount) {
        engineFree(h->context, memory);
        return MATTRA_INDEX_OUT_OF_RANGE;
      } else {
        copy[i] = list[i];
      }
    }
  } else if (keepList) {
    for (uint64_t i = 0; i < length; ++i)
      if (list[i] >= h->outputCount)
        return MATTRA_INDEX_OUT_OF_RANGE;
  }
  std::unique_lock lock(h->commandMutex);
  HandleCommand* command = appendCommand(*h);
  if (!command) {
    engineFree(h->context, memory);
    return MATTRA_OUT_OF_MEMORY;
  }
  command->type = CommandPushOutputs;
  command->push.flags = flags;
  command->push.hostList = keepList ? list : nullptr;
  command->push.count = length;
  command->push.userData = userData;
  command->push.jobMemory = memory;
  if (h->runFlags & RunWaitingForCommands)
    h->wake.release(lock);
  return MATTRA_OK;
}

uint32_t mattraHandlePushSetInput(MattraHandle* handle, uint32_t flags, uint32_t index, uint32_t type,
                                  const void* value, void* user) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  if (index >= h->view.inputCount)
    return MATTRA_INDEX_OUT_OF_RANGE;
  const bool hint = flags & MATTRA_HINT;
  if (!value && !hint && type != MATTRA_IMAGE)
    return MATTRA_INVALID_ARGUMENT;
  const InputRecord record = h->inputRecord(index);
  if ((value || type == MATTRA_IMAGE) && type != record.valueType())
    return MATTRA_TYPE_MISMATCH;
  if (type > MATTRA_INTEGER4)
    return MATTRA_BAD_VALUE;  // only reachable for a hint without a value
  uint32_t words[4] = {};
  uint64_t wordCount = 0;
  std::unique_lock lock(h->commandMutex);
  if (value || type == MATTRA_IMAGE) {
    if (type == MATTRA_IMAGE || type == MATTRA_STRING) {
      std::memcpy(words, &value, sizeof(value));
      wordCount = 2;
    } else if (type == MATTRA_FONT) {
      const auto* font = static_cast<const MattraFontInput*>(value);
      const auto* bytes = static_cast<const uint8_t*>(font->data);
      if (!bytes)
        return MATTRA_BAD_VALUE;
      words[0] = murmurHash3(bytes, font->byteLength, 0);
      words[1] = font->faceIndex;
      wordCount = 2;
      // Faces are added under the command mutex, where the text nodes look them up.
      if (!acquireFontFace(h->fonts, h->context, bytes, font->byteLength, true, words[0],
                           static_cast<int32_t>(font->faceIndex)))
        return MATTRA_BAD_VALUE;
    } else {
      wordCount = valueWordCount(type);
      std::memcpy(words, value, 4 * wordCount);
    }
  }
  HandleCommand* command = appendCommand(*h);
  if (!command)
    return MATTRA_OUT_OF_MEMORY;
  command->type = CommandSetInput;
  command->set.flags = flags;
  command->set.input = index;
  std::memcpy(command->set.value, words, sizeof(words));
  command->set.wordCount = wordCount;
  command->set.user = reinterpret_cast<uint64_t>(user);
  return MATTRA_OK;
}

uint32_t mattraHandleStart(MattraHandle* handle, uint32_t flags) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  if (h->context->noDevice || !h->context->gl)
    return MATTRA_NO_GRAPHICS_DEVICE;
  bool wasRunning;
  {
    std::lock_guard lock(h->commandMutex);
    wasRunning = h->runFlags & RunRunning;
    if (!wasRunning)
      h->runFlags = RunRunning | ((flags & MATTRA_START_ASYNC) ? RunOwnThread : 0);
    if ((flags & MATTRA_START_PERSISTENT) && (h->runFlags & RunOwnThread))
      h->runFlags |= RunPersistent;
  }
  if (wasRunning)
    return MATTRA_HANDLE_COMPUTING;
  if (flags & MATTRA_START_ASYNC) {
    if (h->hasThread) {
      pthread_join(h->thread, nullptr);
      h->hasThread = false;
    }
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 16u << 20);
    h->hasThread = pthread_create(&h->thread, &attributes, computeThreadMain, h) == 0;
    pthread_attr_destroy(&attributes);
    if (!h->hasThread) {
      std::lock_guard lock(h->commandMutex);
      h->runFlags = 0;
      return MATTRA_OUT_OF_MEMORY;
    }
    return MATTRA_OK;
  }
  return runComputeLoop(*h);
}

uint32_t mattraHandleFlush(MattraHandle* handle) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  std::lock_guard lock(h->commandMutex);
  HandleCommand* command = appendCommand(*h);
  if (!command)
    return MATTRA_OUT_OF_MEMORY;
  command->type = CommandFlush;
  return MATTRA_OK;
}

uint32_t mattraHandleStop(MattraHandle* handle, uint32_t mode) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  std::unique_lock lock(h->commandMutex);
  if (h->runFlags & RunRunning) {
    HandleCommand* command = appendCommand(*h);
    if (!command)
      return MATTRA_OUT_OF_MEMORY;
    command->type = CommandStop;
    command->stop.mode = mode;
  } else {
    return MATTRA_OK;
  }
  return queueAndMaybeWait(*h, lock, mode, WaitStop);
}

uint32_t mattraHandleSyncSetLabel(MattraHandle* handle, uint64_t label) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  std::lock_guard lock(h->commandMutex);
  HandleCommand* command = appendCommand(*h);
  if (!command)
    return MATTRA_OUT_OF_MEMORY;
  command->type = CommandSyncLabel;
  command->sync.label = label;
  return MATTRA_OK;
}

uint32_t mattraHandleSyncGetLabel(MattraHandle* handle, uint64_t* label) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  if (!label)
    return MATTRA_INVALID_ARGUMENT;
  *label = h->syncLabel.load(std::memory_order_acquire);
  return MATTRA_OK;
}

uint32_t mattraHandleSwitchHard(MattraHandle* handle, uint32_t mode, const MattraHardResources* now,
                                const MattraHardResources* later, uint32_t delay) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  if (h->context->noDevice)
    return MATTRA_NO_GRAPHICS_DEVICE;
  std::unique_lock lock(h->commandMutex);
  HandleCommand* command = appendCommand(*h);
  if (!command)
    return MATTRA_OUT_OF_MEMORY;
  command->type = CommandSwitchHard;
  command->hard.mode = mode;
  command->hard.now = now ? *now : h->initial;
  command->hard.delay = delay;
  if (delay) {
    command->hard.later = later ? *later : h->initial;
    command->hard.stamp = nowMicroseconds();
  }
  return queueAndMaybeWait(*h, lock, mode, delay ? WaitDelayedSwitch : WaitSwitch);
}

uint32_t mattraHandleGetState(MattraHandle* handle, uint64_t* jobUserData, uint32_t* state) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  std::lock_guard lock(h->commandMutex);
  uint32_t bits = 0;
  bits |= (h->runFlags & RunRunning) ? MATTRA_STATE_RUNNING : 0;
  bits |= (h->runFlags & RunOwnThread) ? MATTRA_STATE_OWN_THREAD : 0;
  bits |= (h->runFlags & RunPersistent) ? MATTRA_STATE_PERSISTENT : 0;
  bits |= h->jobs ? 0 : MATTRA_STATE_NO_JOB;
  bits |= (h->runFlags & RunHeld) ? MATTRA_STATE_HELD : 0;
  bits |= h->commands.head ? MATTRA_STATE_COMMANDS_PENDING : 0;
  if (state)
    *state = bits;
  if (jobUserData)
    *jobUserData = h->jobs && !h->jobs->isSetInput() ? h->jobs->userData : 0;
  return MATTRA_OK;
}

uint32_t mattraHandleGetOutputs(MattraHandle* handle, uint32_t flags, uint32_t first, uint32_t count,
                                void* results) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  if (flags & MATTRA_OUTPUTS_BY_ID) {
    const int64_t index = findOutputIndex(h->view, first);
    if (index < 0)
      return MATTRA_UNKNOWN_OUTPUT_ID;
    first = static_cast<uint32_t>(index);
    count = 1;
  }
  if (flags & MATTRA_GET_NUMERIC)
    count = 1;
  if (count == 0)
    return MATTRA_INVALID_ARGUMENT;
  if (uint64_t(first) + count > h->outputCount)
    return MATTRA_INDEX_OUT_OF_RANGE;
  if (!results)
    return MATTRA_INVALID_ARGUMENT;
  std::lock_guard lock(h->resultMutex);
  if (flags & MATTRA_GET_NUMERIC) {
    const uint32_t type = h->view.output(first).valueType;
    if (type == MATTRA_IMAGE || type == MATTRA_STRING || type == MATTRA_FONT)
      return MATTRA_TYPE_MISMATCH;
    std::memcpy(results, h->outputs[first].numeric, 4 * valueWordCount(type));
    return MATTRA_OK;
  }
  const bool records = h->context->interfaceVersion >= 0x1000A;
  for (uint32_t i = 0; i < count; ++i) {
    OutputSlot& slot = h->outputs[first + i];
    if (h->view.output(first + i).valueType != MATTRA_IMAGE)
      return MATTRA_TYPE_MISMATCH;
    if (slot.state != 1)
      return MATTRA_OUTPUT_NOT_AVAILABLE;
    if (records)
      std::memcpy(static_cast<MattraTextureOutput*>(results) + i, &slot.texture, sizeof(MattraTextureOutput));
    else
      static_cast<uint32_t*>(results)[i] = slot.texture.textureName;
    slot.state = 2;
  }
  return MATTRA_OK;
}

uint32_t mattraHandleGetDesc(MattraHandle* handle, MattraHandleDesc* desc) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  if (!desc)
    return MATTRA_INVALID_ARGUMENT;
  desc->outputCount = h->outputCount;
  desc->inputCount = h->view.inputCount;
  desc->formatVersion = static_cast<uint16_t>(BinaryView::formatVersion(h->view.header));
  desc->platformId = static_cast<uint8_t>(BinaryView::platformId(h->view.header));
  return MATTRA_OK;
}

uint32_t mattraHandleGetOutputDesc(MattraHandle* handle, uint32_t index, MattraOutputDesc* desc) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  if (index >= h->outputCount)
    return MATTRA_INDEX_OUT_OF_RANGE;
  if (!desc)
    return MATTRA_INVALID_ARGUMENT;
  const OutputEntry e = h->view.output(index);
  desc->id = e.id;
  if (e.valueType == MATTRA_IMAGE) {
    const uint8_t size = h->view.nodeRecord(e.node)[1];
    const bool fixed = !(e.flags & 0x80);
    desc->width = fixed ? 1u << (size >> 4) : 0;
    desc->height = fixed ? 1u << (size & 15) : 0;
    desc->format = static_cast<uint8_t>((e.formatWord >> 4) & 0xFF);
    desc->mipmapCount = static_cast<uint8_t>(e.formatWord & 0xF);
  } else {
    desc->width = desc->height = 0;
    desc->format = 0xFF;
    desc->mipmapCount = 0;
  }
  {
    std::lock_guard lock(h->resultMutex);
    desc->resultState = h->outputs[index].state;
  }
  if (lengthOfOutputDescs(h->context))
    desc->valueType = e.valueType;
  return MATTRA_OK;
}

uint32_t mattraHandleGetInputDesc(MattraHandle* handle, uint32_t index, MattraInputDesc* desc) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  if (index >= h->view.inputCount)
    return MATTRA_INDEX_OUT_OF_RANGE;
  if (!desc)
    return MATTRA_INVALID_ARGUMENT;
  const InputRecord r = h->inputRecord(index);
  desc->id = r.id;
  desc->valueType = r.valueType();
  desc->value = h->committed.valueArea + r.valueIndex;
  return MATTRA_OK;
}

uint32_t mattraHandleGetInputImageDesc(MattraHandle* handle, uint32_t index, MattraInputImageDesc* desc) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  if (index >= h->view.inputCount)
    return MATTRA_INDEX_OUT_OF_RANGE;
  if (!desc)
    return MATTRA_INVALID_ARGUMENT;
  const InputRecord r = h->inputRecord(index);
  if (r.valueType() != MATTRA_IMAGE)
    return MATTRA_NOT_AN_IMAGE_INPUT;
  if (r.nodeCount() == 0 || r.everyNode())
    return MATTRA_IMAGE_INPUT_UNUSED;
  std::memset(desc, 0, sizeof(*desc));
  const uint8_t* node = h->view.nodeRecord(h->inputRecordNode(index, 0));
  if (!(node[2] & 4)) {
    desc->width = 1u << (node[1] >> 4);
    desc->height = 1u << (node[1] & 15);
  }
  static const uint8_t depths[4] = {0x00, 0x10, 0x50, 0x40};
  desc->format = static_cast<uint8_t>(((node[0] & 1) ? 0x00 : 0x0C) | depths[node[3] >> 6]);
  desc->levelCount = 1;
  return MATTRA_OK;
}

uint32_t mattraHandleSetMaxNodeSize(MattraHandle* handle, uint32_t w, uint32_t hgt) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  if (w > 15 || hgt > 15)
    return MATTRA_INVALID_ARGUMENT;
  h->committed.maxLog2Width = h->working.maxLog2Width = static_cast<uint8_t>(w);
  h->committed.maxLog2Height = h->working.maxLog2Height = static_cast<uint8_t>(hgt);
  return MATTRA_OK;
}

uint32_t mattraHandleSetUserData(MattraHandle* handle, void* user) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  h->user = user;
  return MATTRA_OK;
}

uint32_t mattraHandleGetUserData(MattraHandle* handle, void** user) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  if (!user)
    return MATTRA_INVALID_ARGUMENT;
  *user = h->user;
  return MATTRA_OK;
}

MattraContext* mattraHandleGetParentContext(MattraHandle* handle) {
  Handle* h = toHandle(handle);
  return h ? reinterpret_cast<MattraContext*>(h->context) : nullptr;
}

uint32_t mattraHandleRelease(MattraHandle* handle) {
  Handle* h = toHandle(handle);
  if (!h)
    return MATTRA_BAD_HANDLE;
  {
    std::lock_guard lock(h->commandMutex);
    if (h->runFlags & RunRunning)
      return MATTRA_HANDLE_COMPUTING;
  }
  destroyHandle(h);
  return MATTRA_OK;
}

}  // extern "C"
