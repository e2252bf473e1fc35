#include "mattraengine/core/RecordPool.h"

#include "mattraengine/core/Memory.h"

#include <cstring>

namespace mattra {

struct RecordHead {
  RecordHead* nextFree;
  uint32_t inUse;
  uint32_t pad;
};

struct RecordBlock {
  RecordBlock* next;
  uint8_t* first;
  RecordHead* freeList;
  uint32_t stride;
  uint32_t count;
  uint32_t used;
};

namespace {

RecordBlock* newBlock(RecordPool& pool, MattraContext_* context) {
  const uint32_t stride = static_cast<uint32_t>(alignUp(sizeof(RecordHead) + pool.recordSize, 16));
  const uint64_t headerBytes = alignUp(sizeof(RecordBlock), 16);
  auto* memory = static_cast<uint8_t*>(engineAlloc(context, headerBytes + uint64_t(stride) * pool.recordsPerBlock, 16));
  if (!memory)
    return nullptr;
  auto* block = reinterpret_cast<RecordBlock*>(memory);
  block->first = memory + headerBytes;
  block->stride = stride;
  block->count = pool.recordsPerBlock;
  block->used = 0;
  block->freeList = nullptr;
  for (uint32_t i = pool.recordsPerBlock; i-- > 0;) {
    auto* head = reinterpret_cast<RecordHead*>(block->first + uint64_t(i) * stride);
    head->inUse = 0;
    head->nextFree = block->freeList;
    block->freeList = head;
  }
  block->next = pool.head;
  pool.head = block;
  return block;
}

}  // namespace

void initRecordPool(RecordPool& pool, uint32_t recordSize, uint32_t recordsPerBlock) {
  pool.head = nullptr;
  pool.recordSize = recordSize;
  pool.recordsPerBlock = recordsPerBlock;
}

void* poolAllocRecord(RecordPool& pool, MattraContext_* context) {
  RecordBlock* block = pool.head;
  while (block && !block->freeList)
    block = block->next;
  if (!block)
    block = newBlock(pool, context);
  if (!block)
    return nullptr;
  RecordHead* head = block->freeList;
  block->freeList = head->nextFree;
  head->inUse = 1;
  ++block->used;
  void* record = head + 1;
  std::memset(record, 0, pool.recordSize);
  return record;
}

void poolFreeRecord(RecordPool& pool, MattraContext_* context, void* record) {
  if (!record)
    return;
  auto* head = static_cast<RecordHead*>(record) - 1;
  RecordBlock** link = &pool.head;
  for (RecordBlock* block = pool.head; block; link = &block->next, block = block->next) {
    auto* bytes = reinterpret_cast<uint8_t*>(head);
    if (bytes < block->first || bytes >= block->first + uint64_t(block->stride) * block->count)
      continue;
    if (!head->inUse)
      return;  // given back twice: ignore rather than corrupt the free list
    head->inUse = 0;
    head->nextFree = block->freeList;
    block->freeList = head;
    if (--block->used == 0 && !(pool.head == block && !block->next)) {
      *link = block->next;
      engineFree(context, block);
    }
    return;
  }
}

void releaseRecordPool(RecordPool& pool, MattraContext_* context) {
  while (RecordBlock* block = pool.head) {
    pool.head = block->next;
    engineFree(context, block);
  }
}

uint32_t recordPoolBlockCount(const RecordPool& pool) {
  uint32_t n = 0;
  for (RecordBlock* block = pool.head; block; block = block->next)
    ++n;
  return n;
}

}  // namespace mattra
