// Fixed-size records handed out from blocks of many, for small engine objects
// that come and go often (results held by the host, program cache entries).
#pragma once

#include <cstdint>

struct MattraContext_;

namespace mattra {

struct RecordBlock;

struct RecordPool {
  RecordBlock* head = nullptr;
  uint32_t recordSize = 0;
  uint32_t recordsPerBlock = 0;
};

void initRecordPool(RecordPool& pool, uint32_t recordSize, uint32_t recordsPerBlock);
// A zeroed record, or null when no block could be allocated.
void* poolAllocRecord(RecordPool& pool, MattraContext_* context);
void poolFreeRecord(RecordPool& pool, MattraContext_* context, void* record);
void releaseRecordPool(RecordPool& pool, MattraContext_* context);
// Blocks currently held (for tests of the block policy).
uint32_t recordPoolBlockCount(const RecordPool& pool);

}  // namespace mattra
