#include "mattraengine/api/Context.h"
#include "mattraengine/core/Budget.h"
#include "mattraengine/core/Commands.h"
#include "mattraengine/core/Handle.h"
#include "mattraengine/core/Memory.h"
#include "mattraengine/core/RenderJob.h"
#include "mattraengine/text/FontCache.h"

#include <cstring>
#include <mutex>

namespace mattra {
namespace {

// Live handles, so that a pointer the engine never handed out (or one already
// released) is refused instead of dereferenced.
std::mutex registryMutex;

bool isLive(Handle* handle) {
  MattraContext_* context = theContext();
  std::lock_guard lock(registryMutex);
  for (Handle* h = context->handles; h; h = h->next)
    if (h == handle)
      return true;
  return false;
}

struct Layout {
  uint64_t inputOffsets, committedArea, nodes, dependents, scratch, workStack, outputs, workingArea, inputUser, dataCopy, total;
};

Layout layOut(const BinaryView& v, bool copyData) {
  Layout l{};
  uint64_t at = alignUp(sizeof(Handle), 64);
  auto place = [&](uint64_t& field, uint64_t bytes) {
    field = at;
    at = alignUp(at + bytes, 16);
  };
  place(l.inputOffsets, 4 * uint64_t(v.inputCount));
  place(l.committedArea, v.valueAreaBytes());
  place(l.nodes, sizeof(NodeSlot) * uint64_t(v.nodeCount));
  place(l.dependents, 4 * uint64_t(v.descriptor.inputListTotal));
  place(l.scratch, sizeof(NodeSlot*) * uint64_t(v.nodeCount));
  place(l.workStack, 4 * uint64_t(v.nodeCount));
  place(l.outputs, sizeof(OutputSlot) * uint64_t(v.outputCount));
  place(l.workingArea, v.valueAreaBytes());
  place(l.inputUser, sizeof(void*) * uint64_t(v.inputCount));
  place(l.dataCopy, copyData ? v.descriptor.dataSize : 0);
  l.total = at;
  return l;
}

void initValueArea(uint32_t* area, const BinaryView& v) {
  std::memset(area, 0, v.valueAreaBytes());
  const float one = 1.0f;
  std::memcpy(&area[1], &one, 4);
  std::memcpy(&area[2], &one, 4);
  std::memcpy(reinterpret_cast<uint8_t*>(area) + 64, v.base + v.descriptor.defaultsOffset, v.descriptor.defaultsSize);
}

}  // namespace

Handle* toHandle(MattraHandle* handle) {
  auto* h = reinterpret_cast<Handle*>(handle);
  return h && isLive(h) ? h : nullptr;
}

MattraHandle* toPublic(Handle* handle) { return reinterpret_cast<MattraHandle*>(handle); }

uint32_t createHandle(MattraContext_* context, const uint8_t* data, uint64_t size,
                      const MattraHardResources* resources, Handle** out) {
  ParseResult parsed = parseBinary(data, size, context->noDevice == 0);
  if (parsed.status != MATTRA_OK)
    return parsed.status;
  const BinaryView& v = parsed.view;
  const uint8_t* dataBlock = v.base + v.descriptor.dataOffset;
  const bool copyData = (reinterpret_cast<uintptr_t>(dataBlock) & 15) != 0;
  const Layout l = layOut(v, copyData);

  auto* memory = static_cast<uint8_t*>(engineAlloc(context, l.total, 64));
  if (!memory)
    return MATTRA_OUT_OF_MEMORY;
  std::memset(memory, 0, l.total);
  auto* h = new (memory) Handle();
  h->context = context;
  h->view = v;
  h->inputRecordOffsets = reinterpret_cast<uint32_t*>(memory + l.inputOffsets);
  walkInputRecords(v, h->inputRecordOffsets);
  h->nodes = reinterpret_cast<NodeSlot*>(memory + l.nodes);
  h->nodeCount = v.nodeCount;
  h->outputs = reinterpret_cast<OutputSlot*>(memory + l.outputs);
  h->outputCount = v.outputCount;
  h->evictionScratch = reinterpret_cast<NodeSlot**>(memory + l.scratch);
  h->inputUser = reinterpret_cast<void**>(memory + l.inputUser);
  h->workStack = reinterpret_cast<uint32_t*>(memory + l.workStack);

  // Value areas: engine slots, then the defaults from byte 64.
  auto* committedArea = reinterpret_cast<uint32_t*>(memory + l.committedArea);
  initValueArea(committedArea, v);
  // Pointer-valued inputs (images, texts) hold only what the host sets: the
  // binary's defaults for them are not taken as addresses.
  for (uint32_t i = 0; i < v.inputCount; ++i) {
    const InputRecord r = h->inputRecord(i);
    if (r.valueType() == MATTRA_IMAGE || r.valueType() == MATTRA_STRING)
      committedArea[r.valueIndex] = committedArea[r.valueIndex + 1] = 0;
  }

  // Node slots and their input lists.
  uint32_t running = 0;
  for (uint32_t i = 0; i < v.nodeCount; ++i) {
    NodeSlot& slot = h->nodes[i];
    const uint32_t length = v.inputListLength(i);
    slot.inputListStart = running;
    if (length & 0x80000000u)
      slot.overrideIndex = static_cast<int32_t>(h->prunableCount++);
    else
      slot.overrideIndex = -1;
    slot.flags = static_cast<uint16_t>((slot.flags & ~NodeInputCountMask) | (length & NodeInputCountMask));
    for (uint32_t k = 0; k < slot.inputCount(); ++k)
      ++h->nodes[v.inputListEntry(running + k)].dependentsCount;
    running += length & 0x7FFFFFFFu;
  }
  // Dependents lists, each in descending order of dependent.
  auto* dependents = reinterpret_cast<uint32_t*>(memory + l.dependents);
  uint32_t* cursor = dependents;
  for (uint32_t i = 0; i < v.nodeCount; ++i) {
    h->nodes[i].dependents = cursor;
    cursor += h->nodes[i].dependentsCount;
  }
  for (uint32_t i = 0; i < v.nodeCount; ++i)
    h->nodes[i].recomputeCost = h->nodes[i].dependentsCount;  // used as the fill cursor below
  for (uint32_t j = 0; j < v.nodeCount; ++j)
    for (uint32_t k = 0; k < h->nodes[j].inputCount(); ++k) {
      NodeSlot& input = h->nodes[v.inputListEntry(h->nodes[j].inputListStart + k)];
      input.dependents[--input.recomputeCost] = j;
    }
  for (uint32_t i = 0; i < v.nodeCount; ++i)
    h->nodes[i].recomputeCost = 0;

  if (copyData) {
    std::memcpy(memory + l.dataCopy, dataBlock, v.descriptor.dataSize);
    dataBlock = memory + l.dataCopy;
  }
  h->committed.dataBlock = dataBlock;
  h->committed.dataSize = v.descriptor.dataSize;
  h->committed.codeWord = v.descriptor.codeWord;
  h->committed.valueArea = committedArea;
  h->committed.valueAreaBytes = v.valueAreaBytes();
  h->committed.maxLog2Width = 15;
  h->committed.maxLog2Height = 15;
  h->working = h->committed;
  h->working.valueArea = reinterpret_cast<uint32_t*>(memory + l.workingArea);
  std::memcpy(h->working.valueArea, committedArea, v.valueAreaBytes());

  if (resources)
    h->initial = *resources;
  h->current = h->initial;
  h->resourcesApplied = true;
  setBudgetsFrom(*h, h->current);
  initCommandList(h->commands);

  {
    std::lock_guard lock(registryMutex);
    h->next = context->handles;
    if (h->next)
      h->next->previousLink = &h->next;
    h->previousLink = &context->handles;
    context->handles = h;
  }
  *out = h;
  return MATTRA_OK;
}

void destroyHandle(Handle* h) {
  MattraContext_* context = h->context;
  context->currentHandle = h;
  if (h->workerContexts)
    engineFree(context, h->workerContexts);
  dropAllResults(*h);
  freeAllJobs(*h);
  releaseFontCache(context, h->fonts);
  freeAllCommands(*h);
  if (h->hasThread)
    pthread_join(h->thread, nullptr);
  context->currentHandle = nullptr;
  {
    std::lock_guard lock(registryMutex);
    *h->previousLink = h->next;
    if (h->next)
      h->next->previousLink = h->previousLink;
  }
  h->~Handle();
  engineFree(context, h);
}

}  // namespace mattra
