#include "mattraengine/core/RenderJob.h"

#include "mattraengine/api/Context.h"
#include "mattraengine/core/Memory.h"
#include "mattraengine/nodes/NodeDecode.h"

#include <algorithm>
#include <cstring>

namespace mattra {

void Bitset::set(uint32_t i) {
  words[i >> 6] |= uint64_t(1) << (i & 63);
  if (i < low)
    low = i;
  if (i + 1 > high)
    high = i + 1;
}

void Bitset::clear(uint32_t i) {
  words[i >> 6] &= ~(uint64_t(1) << (i & 63));
  if (i == low)
    while (low < high && !test(low))
      ++low;
  if (i + 1 == high)
    while (high > low && !test(high - 1))
      --high;
  if (low >= high) {
    low = count;
    high = 0;
  }
}

void Bitset::setAll() {
  for (uint32_t i = 0; i < count; ++i)
    words[i >> 6] |= uint64_t(1) << (i & 63);
  low = 0;
  high = count;
  if (count == 0)
    low = 0;
}

namespace {

uint64_t bitsetBytes(uint32_t n) { return uint64_t((n + 63) / 64) * 8; }

void initBitset(Bitset& set, uint8_t*& at, uint32_t n) {
  set.words = reinterpret_cast<uint64_t*>(at);
  std::memset(set.words, 0, bitsetBytes(n));
  set.count = n;
  set.low = n;
  set.high = 0;
  at += bitsetBytes(n);
}

uint64_t jobTailBytes(const Handle& h, bool outputJob) {
  return alignUp(sizeof(RenderJob), 16) + bitsetBytes(h.nodeCount) * (outputJob ? 2 : 1) +
         sizeof(OverrideEntry) * uint64_t(h.prunableCount);
}

RenderJob* layOutJob(Handle& h, void* allocation, uint8_t* at, bool outputJob) {
  auto* job = new (at) RenderJob();
  job->handle = &h;
  job->allocation = allocation;
  at += alignUp(sizeof(RenderJob), 16);
  initBitset(job->needed, at, h.nodeCount);
  if (outputJob)
    initBitset(job->outputNodes, at, h.nodeCount);
  job->overrides = reinterpret_cast<OverrideEntry*>(at);
  return job;
}

void appendJob(Handle& h, RenderJob* job) {
  RenderJob** link = &h.jobs;
  while (*link)
    link = &(*link)->next;
  *link = job;
  job->previousLink = link;
  job->next = nullptr;
}

void copyOverrides(Handle& h, RenderJob& to, const RenderJob& from) {
  std::memcpy(to.overrides, from.overrides, sizeof(OverrideEntry) * uint64_t(h.prunableCount));
}

void writeValueEntries(uint32_t* area, const RenderJob& job) {
  for (uint32_t i = 0; i < job.valueCount; ++i) {
    const ValueEntry& e = job.values[i];
    std::memcpy(area + e.firstSlot, e.words, 4 * e.wordCount);
  }
}

// Overrides for a job appended behind the current queue.
void overridesForNewJob(Handle& h, RenderJob& job) {
  RenderJob* last = lastJob(h);
  if (!last) {
    initOverrideEntries(h, job);
    return;
  }
  if (!last->isSetInput()) {
    copyOverrides(h, job, *last);
    return;
  }
  // The trailing set-input jobs change the values the pruning looks at.
  RenderJob* firstTrailing = last;
  for (RenderJob* j = h.jobs; j; j = j->next)
    if (j->isSetInput()) {
      bool allSetInput = true;
      for (RenderJob* k = j; k; k = k->next)
        allSetInput = allSetInput && k->isSetInput();
      if (allSetInput) {
        firstTrailing = j;
        break;
      }
    }
  for (RenderJob* j = firstTrailing; j; j = j->next)
    writeValueEntries(h.working.valueArea, *j);
  initOverrideEntries(h, job);
}

}  // namespace

uint64_t outputJobBytes(const Handle& h, uint64_t listLength) {
  return alignUp(4 * listLength, 16) + jobTailBytes(h, true);
}

RenderJob* lastJob(Handle& h) {
  RenderJob* job = h.jobs;
  while (job && job->next)
    job = job->next;
  return job;
}

void unlinkJob(Handle&, RenderJob* job) {
  *job->previousLink = job->next;
  if (job->next)
    job->next->previousLink = job->previousLink;
  job->next = nullptr;
  job->previousLink = nullptr;
}

void freeJob(Handle& h, RenderJob* job) {
  void* allocation = job->allocation;
  job->~RenderJob();
  engineFree(h.context, allocation);
}

void freeAllJobs(Handle& h) {
  while (RenderJob* job = h.jobs) {
    unlinkJob(h, job);
    freeJob(h, job);
  }
}

const uint32_t* effectiveInputs(const Handle& h, const RenderJob& job, uint32_t node, uint32_t& count) {
  const NodeSlot& slot = h.nodes[node];
  if (slot.overrideIndex >= 0 && job.overrides) {
    const OverrideEntry& e = job.overrides[slot.overrideIndex];
    count = e.count;
    return e.inputs;
  }
  count = slot.inputCount();
  return reinterpret_cast<const uint32_t*>(h.view.inputLists) + slot.inputListStart;
}

void initOverrideEntries(Handle& h, RenderJob& job) {
  for (uint32_t node = 0; node < h.nodeCount; ++node) {
    const NodeSlot& slot = h.nodes[node];
    if (slot.overrideIndex < 0)
      continue;
    OverrideEntry& e = job.overrides[slot.overrideIndex];
    std::memset(&e, 0, sizeof(e));
    e.count = std::min<uint32_t>(slot.inputCount(), 3);
    for (uint32_t k = 0; k < e.count; ++k)
      e.inputs[k] = h.nodeInput(node, k);
    pruneInputs(h, node, e);
  }
}

void queueOutputJob(Handle& h, HandleCommand& command) {
  const uint64_t count = command.push.count;
  void* memory = command.push.jobMemory;
  command.push.jobMemory = nullptr;
  if (!memory) {
    memory = engineAlloc(h.context, outputJobBytes(h, count), 16);
    if (!memory) {
      // No room for the job: it ends at once so that the host is not left waiting.
      if (auto ended = callback<MattraJobEndedFn>(h.context, MATTRA_CB_JOB_ENDED))
        ended(toPublic(&h), command.push.userData);
      return;
    }
    auto* list = static_cast<uint32_t*>(memory);
    for (uint64_t i = 0; i < count; ++i)
      list[i] = command.push.hostList ? command.push.hostList[i] : static_cast<uint32_t>(i);
  }
  auto* list = static_cast<uint32_t*>(memory);
  RenderJob* job = layOutJob(h, memory, static_cast<uint8_t*>(memory) + alignUp(4 * count, 16), true);
  job->outputList = list;
  job->outputListLength = static_cast<uint32_t>(count);
  job->userData = command.push.userData;
  if (command.push.flags & MATTRA_HINT)
    job->flags |= JobHint;
  overridesForNewJob(h, *job);
  appendJob(h, job);
  std::sort(list, list + count, [&](uint32_t a, uint32_t b) {
    return h.view.output(a).node < h.view.output(b).node;
  });
  for (uint64_t i = 0; i < count; ++i) {
    const uint32_t node = h.view.output(list[i]).node;
    markNeeded(h, *job, node);
    job->outputNodes.set(node);
  }
}

void queueInputChange(Handle& h, HandleCommand& command) {
  const bool hint = command.set.flags & MATTRA_HINT;
  RenderJob* last = lastJob(h);
  RenderJob* job = nullptr;
  if (last && last->isSetInput() && last->isHint() == hint && last->valueCount < kMaxValueEntries) {
    job = last;
  } else {
    const uint64_t bytes = jobTailBytes(h, false);
    void* memory = engineAlloc(h.context, bytes, 16);
    if (!memory) {
      if (auto ended = callback<MattraJobEndedFn>(h.context, MATTRA_CB_JOB_ENDED))
        ended(toPublic(&h), command.set.user);
      return;
    }
    job = layOutJob(h, memory, static_cast<uint8_t*>(memory), false);
    job->flags = JobSetInput | (hint ? JobHint : 0);
    if (last)
      copyOverrides(h, *job, *last);
    else
      initOverrideEntries(h, *job);
    appendJob(h, job);
  }
  const InputRecord record = h.inputRecord(command.set.input);
  ValueEntry& entry = job->values[job->valueCount++];
  entry.input = command.set.input;
  entry.firstSlot = record.valueIndex;
  entry.wordCount = command.set.wordCount;
  std::memcpy(entry.words, command.set.value, sizeof(entry.words));
  entry.user = command.set.user;
  if (record.everyNode()) {
    job->needed.setAll();
  } else {
    for (uint32_t k = 0; k < record.nodeCount(); ++k)
      markDirty(h, *job, h.inputRecordNode(command.set.input, k));
  }
}

namespace {

bool jobSetHas(const RenderJob& job, uint32_t node) { return job.needed.test(node); }

// Steps 1 to 3 of marking a node needed; true when the node joins the set.
bool admitNeeded(Handle& h, RenderJob& job, uint32_t node) {
  if (job.needed.test(node))
    return false;
  const NodeSlot& slot = h.nodes[node];
  bool must = slot.result == nullptr && !(slot.flags & NodeHostHeld);
  for (RenderJob* e = h.jobs; e && e != &job; e = e->next)
    if (jobSetHas(*e, node))
      must = e->isSetInput();
  if (!must)
    return false;
  for (RenderJob* e = job.next; e; e = e->next)
    if (jobSetHas(*e, node)) {
      if (!e->isSetInput())
        e->needed.clear(node);
      break;
    }
  job.needed.set(node);
  return true;
}

}  // namespace

void markNeeded(Handle& h, RenderJob& job, uint32_t node) {
  uint32_t* stack = h.workStack;
  uint32_t depth = 0;
  if (!admitNeeded(h, job, node))
    return;
  stack[depth++] = node;
  while (depth > 0) {
    const uint32_t a = stack[--depth];
    uint32_t count = 0;
    const uint32_t* inputs = effectiveInputs(h, job, a, count);
    for (uint32_t k = 0; k < count; ++k)
      if (admitNeeded(h, job, inputs[k]))
        stack[depth++] = inputs[k];
  }
}

void markDirty(Handle& h, RenderJob& job, uint32_t node) {
  uint32_t* stack = h.workStack;
  uint32_t depth = 0;
  if (job.needed.test(node))
    return;
  job.needed.set(node);
  stack[depth++] = node;
  while (depth > 0) {
    const uint32_t a = stack[--depth];
    const NodeSlot& slot = h.nodes[a];
    for (uint32_t d = 0; d < slot.dependentsCount; ++d) {
      const uint32_t r = slot.dependents[d];
      if (job.needed.test(r))
        continue;
      bool reads = true;
      if (h.nodes[r].overrideIndex >= 0) {
        uint32_t count = 0;
        const uint32_t* inputs = effectiveInputs(h, job, r, count);
        reads = std::find(inputs, inputs + count, a) != inputs + count;
      }
      if (reads) {
        job.needed.set(r);
        stack[depth++] = r;
      }
    }
  }
}

namespace {

constexpr int kMaxInlineDepth = 64;

bool dependentNeeded(Handle& h, const RenderJob& job, uint32_t node, int depth) {
  const NodeSlot& slot = h.nodes[node];
  for (uint32_t d = 0; d < slot.dependentsCount; ++d) {
    const uint32_t r = slot.dependents[d];
    uint32_t count = 0;
    const uint32_t* inputs = effectiveInputs(h, job, r, count);
    if (std::find(inputs, inputs + count, node) == inputs + count)
      continue;
    if (job.needed.test(r))
      return true;
    if (h.view.nodeRecord(r)[2] & 0x80) {
      // Past the depth bound the answer is "needed": the result is kept.
      if (depth >= kMaxInlineDepth || dependentNeeded(h, job, r, depth + 1))
        return true;
    }
  }
  return false;
}

}  // namespace

RenderJob* findNeedingJob(Handle& h, RenderJob* first, uint32_t node) {
  for (RenderJob* job = first; job; job = job->next) {
    if (job->isSetInput()) {
      if (job->needed.test(node))
        return nullptr;
      continue;
    }
    if (job->outputNodes.test(node) || dependentNeeded(h, *job, node, 0))
      return job;
  }
  return nullptr;
}

}  // namespace mattra
