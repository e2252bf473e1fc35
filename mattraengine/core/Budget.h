// Per-handle memory budgets and the cached node results they bound.
#pragma once

#include "mattraengine/core/Handle.h"

namespace mattra {

enum MemoryKind : uint32_t { HostMemory = 0, VideoMemory = 1 };

void setBudgetsFrom(Handle& handle, const MattraHardResources& resources);
// Sets the budgets and enforces them; report says whether an exceeded budget
// may be told to the host through slot 3.
void applyResourceBudgets(Handle& handle, const MattraHardResources& resources, bool report);
// Makes room for bytes of a kind about to be charged to the handle.
void reserveBudget(Handle& handle, uint32_t kind, uint64_t bytes);
void enforceBudget(Handle& handle, uint32_t kind, uint64_t limit, bool report = true);

void dropNodeResult(Handle& handle, uint32_t node);
void dropAllResults(Handle& handle);
void dropWithDependents(Handle& handle, uint32_t node);
// Brings a result the host holds back into a texture; false when it could not.
bool fetchNodeResult(Handle& handle, uint32_t node);

}  // namespace mattra
