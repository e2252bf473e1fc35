#include "mattraengine/core/Commands.h"

#include "mattraengine/core/Budget.h"
#include "mattraengine/core/Memory.h"
#include "mattraengine/core/Processor.h"
#include "mattraengine/core/RenderJob.h"

#include <cstring>

namespace mattra {

void initCommandList(CommandList& list) {
  list.head = list.tail = nullptr;
  list.cursor = 0;
  list.ringInUse = 0;
  for (auto& record : list.ring)
    record.fromRing = 1;
}

HandleCommand* appendCommand(Handle& handle) {
  CommandList& list = handle.commands;
  HandleCommand* command;
  if (list.ringInUse < kCommandRingSize) {
    command = &list.ring[(list.cursor + list.ringInUse) % kCommandRingSize];
    ++list.ringInUse;
  } else {
    command = static_cast<HandleCommand*>(engineAlloc(handle.context, sizeof(HandleCommand), 8));
    if (!command)
      return nullptr;
    command->fromRing = 0;
  }
  const uint32_t fromRing = command->fromRing;
  std::memset(static_cast<void*>(command), 0, sizeof(HandleCommand));
  command->fromRing = fromRing;
  if (list.tail)
    list.tail->next = command;
  else
    list.head = command;
  list.tail = command;
  return command;
}

void popCommand(Handle& handle) {
  CommandList& list = handle.commands;
  HandleCommand* command = list.head;
  if (!command)
    return;
  list.head = command->next;
  if (!list.head)
    list.tail = nullptr;
  if (command->fromRing) {
    list.cursor = (list.cursor + 1) % kCommandRingSize;
    --list.ringInUse;
  } else {
    engineFree(handle.context, command);
  }
}

void freeAllCommands(Handle& handle) {
  while (HandleCommand* command = handle.commands.head) {
    if (command->type == CommandPushOutputs && command->push.jobMemory)
      engineFree(handle.context, command->push.jobMemory);
    popCommand(handle);
  }
}

namespace {

void acknowledgeIf(Handle& handle, uint32_t reason, std::unique_lock<std::mutex>& lock) {
  if (handle.waitReason == reason) {
    handle.waitReason = WaitNone;
    handle.acknowledge.release(lock);
  }
}

void flushJobs(Handle& handle) {
  bool hadSetInput = false;
  while (RenderJob* job = handle.jobs) {
    hadSetInput = hadSetInput || job->isSetInput();
    unlinkJob(handle, job);
    freeJob(handle, job);
  }
  if (hadSetInput)
    std::memcpy(handle.working.valueArea, handle.committed.valueArea, handle.committed.valueAreaBytes);
}

void applyOne(Handle& handle, HandleCommand& command, std::unique_lock<std::mutex>& lock) {
  switch (command.type) {
  case CommandPushOutputs:
    queueOutputJob(handle, command);
    break;
  case CommandSetInput:
    queueInputChange(handle, command);
    break;
  case CommandFlush:
    flushJobs(handle);
    break;
  case CommandStop:
    handle.runFlags = 0;
    if (command.stop.mode == 0)
      acknowledgeIf(handle, WaitStop, lock);
    break;
  case CommandSwitchHard:
    handle.current = command.hard.now;
    applyResourceBudgets(handle, handle.current, /*report=*/false);
    handle.resourcesApplied = true;
    handle.runFlags &= ~RunHeld;
    if (command.hard.delay != 0) {
      handle.delaySeconds = float(command.hard.delay) * 1e-6f;
      handle.switchStamp = command.hard.stamp;
      handle.delayed = command.hard.later;
      handle.delayedWaits = command.hard.mode == 0;
    } else if (command.hard.mode == 0) {
      acknowledgeIf(handle, WaitSwitch, lock);
    }
    break;
  case CommandSyncLabel:
    handle.syncLabel.store(command.sync.label, std::memory_order_release);
    break;
  default:
    break;
  }
}

}  // namespace

void applyCommands(Handle& handle, std::unique_lock<std::mutex>& lock) {
  while (HandleCommand* command = handle.commands.head) {
    applyOne(handle, *command, lock);
    popCommand(handle);
  }
}

void applyDelayedSwitch(Handle& handle, std::unique_lock<std::mutex>& lock) {
  if (handle.delaySeconds == 0)
    return;
  const uint64_t now = nowMicroseconds();
  const float elapsed = float(now - handle.switchStamp) * 1e-6f;
  // The later record applies once the delay has passed, when the computation
  // stops, or when no job is left to wait for.
  if (handle.runFlags != 0 && handle.jobs && elapsed < handle.delaySeconds)
    return;
  handle.current = handle.delayed;
  applyResourceBudgets(handle, handle.current, /*report=*/true);
  handle.runFlags &= ~RunHeld;
  handle.resourcesApplied = true;
  handle.delaySeconds = 0;
  if (handle.delayedWaits)
    acknowledgeIf(handle, WaitDelayedSwitch, lock);
}

}  // namespace mattra
