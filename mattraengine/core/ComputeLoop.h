// The handle's scheduler: applies commands, turns them into jobs and computes
// the nodes each job needs, on the caller's thread or the handle's own.
#pragma once

#include "mattraengine/core/Handle.h"

namespace mattra {

uint32_t runComputeLoop(Handle& handle);
void* computeThreadMain(void* handle);

}  // namespace mattra
