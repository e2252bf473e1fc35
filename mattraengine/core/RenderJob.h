// Render jobs: an output job computes the nodes that requested outputs need, a
// set-input job carries new input values and the nodes they make dirty.
#pragma once

#include "mattraengine/core/Handle.h"

#include <cstdint>

namespace mattra {

struct Bitset {
  uint64_t* words = nullptr;
  uint32_t count = 0;  // N
  uint32_t low = 0;    // lowest set bit, N when empty
  uint32_t high = 0;   // one past the highest set bit, 0 when empty

  bool test(uint32_t i) const { return (words[i >> 6] >> (i & 63)) & 1u; }
  bool empty() const { return low >= high; }
  void set(uint32_t i);
  void clear(uint32_t i);  // clearNodeBit: keeps the range tight
  void setAll();
};

struct OverrideEntry {
  uint32_t inputs[3];
  uint32_t count;
  uint8_t params[20];
};

struct ValueEntry {
  uint64_t input;
  uint64_t firstSlot;
  uint64_t wordCount;
  uint32_t words[4];
  uint64_t user;
};

constexpr uint32_t kMaxValueEntries = 16;

enum JobFlag : uint32_t {
  JobHint = 0x10,
  JobSetInput = 0x100,
};

struct RenderJob {
  uint32_t flags = 0;
  Handle* handle = nullptr;
  void* allocation = nullptr;
  RenderJob* next = nullptr;
  RenderJob** previousLink = nullptr;
  Bitset needed;  // output job: nodes to compute; set-input job: dirty nodes
  OverrideEntry* overrides = nullptr;
  Bitset outputNodes;  // output job
  ValueEntry values[kMaxValueEntries];
  uint32_t valueCount = 0;
  uint64_t userData = 0;
  uint32_t* outputList = nullptr;
  uint32_t outputListLength = 0;
  uint32_t position = 0;
  uint32_t cursor = 0;
  uint32_t evictionWord = 0;  // bit 0 marked mode, bits 1-15 rank
  uint64_t subtreeBytes = 0;

  bool isSetInput() const { return flags & JobSetInput; }
  bool isHint() const { return flags & JobHint; }
  bool markedMode() const { return evictionWord & 1u; }
};

// Bytes an output job of this many outputs needs beside its list.
uint64_t outputJobBytes(const Handle& handle, uint64_t listLength);

RenderJob* lastJob(Handle& handle);
void unlinkJob(Handle& handle, RenderJob* job);
void freeJob(Handle& handle, RenderJob* job);
void freeAllJobs(Handle& handle);

void queueOutputJob(Handle& handle, HandleCommand& command);
void queueInputChange(Handle& handle, HandleCommand& command);
void initOverrideEntries(Handle& handle, RenderJob& job);
const uint32_t* effectiveInputs(const Handle& handle, const RenderJob& job, uint32_t node, uint32_t& count);

void markNeeded(Handle& handle, RenderJob& job, uint32_t node);
void markDirty(Handle& handle, RenderJob& job, uint32_t node);
RenderJob* findNeedingJob(Handle& handle, RenderJob* first, uint32_t node);

}  // namespace mattra
