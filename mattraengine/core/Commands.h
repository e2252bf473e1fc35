// The handle's command list: the host's calls append commands under the command
// mutex, the computation takes and applies them in order.
#pragma once

#include "mattraengine/core/Handle.h"

namespace mattra {

void initCommandList(CommandList& list);
// A command record appended at the list's tail (null when none could be had).
// The caller holds the command mutex.
HandleCommand* appendCommand(Handle& handle);
// Removes the head command; the caller holds the command mutex.
void popCommand(Handle& handle);
void freeAllCommands(Handle& handle);

// Applies every queued command in order; the lock is the held command mutex.
void applyCommands(Handle& handle, std::unique_lock<std::mutex>& lock);
void applyDelayedSwitch(Handle& handle, std::unique_lock<std::mutex>& lock);

}  // namespace mattra
