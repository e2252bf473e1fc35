#include "mattraengine/core/Budget.h"

#include "mattraengine/api/Context.h"
#include "mattraengine/core/Memory.h"
#include "mattraengine/core/RenderJob.h"
#include "mattraengine/gl/TexturePool.h"
#include "mattraengine/gl/Transfer.h"

#include <algorithm>

namespace mattra {
namespace {

constexpr uint64_t kUnlimited = ~uint64_t(0);

// A result the host keeps for the engine while it is evicted.
struct HostHeldResult {
  uint8_t log2Width, log2Height;
  PixelFormat format;
  uint8_t zero;
  uint64_t rowBytes;
  uint32_t zero2;
  uint8_t storage;
};

uint64_t heldBytes(const HostHeldResult& r) { return r.rowBytes * rowCount(r.format, r.log2Height); }

GlBackend* backendOf(Handle& h) { return h.context->gl; }

uint32_t kindOfRef(const TextureRef* ref) { return isCpuOnly(ref->texture->desc.storage) ? HostMemory : VideoMemory; }

// Spreads bytes over the spare room of the context's handles; true when they fit.
bool absorbedBySpareRoom(Handle& h, uint32_t kind, uint64_t bytes) {
  for (Handle* other = h.context->handles; other && bytes > 0; other = other->next) {
    const uint64_t budget = other->budget.budget[kind], use = other->budget.use[kind];
    const uint64_t spare = budget > use ? budget - use : 0;
    bytes -= std::min(bytes, spare);
  }
  return bytes == 0;
}

uint64_t idleOf(Handle& h, uint32_t kind) {
  GlBackend* b = backendOf(h);
  return b ? b->idleBytes[kind] : 0;
}

void purge(Handle& h, uint32_t kind) {
  if (GlBackend* b = backendOf(h); b && kind == VideoMemory)
    purgeIdleTextures(*b, kind);
}

int64_t evictionKey(const NodeSlot& s) {
  const int e = s.sizeClass > 7 ? s.sizeClass - 7 : 0;
  return int64_t(s.recomputeCost) - (int64_t(1) << std::min(e, 62));
}

// Drops candidates [begin, end) cheapest first while the use exceeds the limit.
uint32_t evictRange(Handle& h, uint32_t kind, uint64_t limit, NodeSlot** begin, NodeSlot** end, RenderJob* job) {
  std::sort(begin, end, [](NodeSlot* a, NodeSlot* b) { return evictionKey(*a) > evictionKey(*b); });
  uint32_t dropped = 0;
  for (NodeSlot** it = end; it != begin && h.budget.use[kind] > limit;) {
    --it;
    const uint32_t node = static_cast<uint32_t>(*it - h.nodes);
    dropNodeResult(h, node);
    purge(h, kind);
    if (job)
      markNeeded(h, *job, node);
    *it = nullptr;
    ++dropped;
  }
  return dropped;
}

void evictToHost(Handle& h, uint32_t node) {
  NodeSlot& slot = h.nodes[node];
  auto* ref = static_cast<TextureRef*>(slot.result);
  GlBackend* b = backendOf(h);
  auto evict = callback<MattraCacheEvictFn>(h.context, MATTRA_CB_CACHE_EVICT);
  auto* held = static_cast<HostHeldResult*>(poolAllocRecord(h.context->records, h.context));
  if (!held || !b || !evict)
    return;
  const ImageDesc& d = ref->texture->desc;
  PixelFormat format = d.format;
  if ((1u << channelCount(format)) != uint32_t(ref->mask) + 1u)
    format = static_cast<PixelFormat>((format & ~6u) | 1u);
  held->log2Width = d.log2Width;
  held->log2Height = d.log2Height;
  held->format = format;
  held->rowBytes = rowBytes(format, d.log2Width);
  held->storage = (mipLevelCount(d) > 1 || (d.storage & StorageMipChain)) ? 0x46 : 0x42;
  const uint64_t bytes = heldBytes(*held);
  void* memory = engineAlloc(h.context, bytes, 16);
  if (!memory) {
    poolFreeRecord(h.context->records, h.context, held);
    return;
  }
  const PixelLayout layout{held->log2Width, held->log2Height, format, 0, 0, 0};
  readbackTexture(*b, ref->texture, ref->mask, memory, layout, (1u << channelCount(format)) - 1);
  evict(toPublic(&h), 1, node, memory, bytes);
  engineFree(h.context, memory);
  releaseTextureRef(*b, ref);
  slot.result = held;
  slot.flags |= NodeHostHeld;
  purge(h, VideoMemory);
}

void planEviction(Handle& h, uint32_t kind, uint64_t limit) {
  // Candidates: texture results of this kind not in use by the current step.
  uint32_t count = 0;
  for (uint32_t i = 0; i < h.nodeCount; ++i) {
    NodeSlot& s = h.nodes[i];
    if (!s.result || (s.flags & (NodeHostHeld | NodeInUse)))
      continue;
    if (kindOfRef(static_cast<TextureRef*>(s.result)) != kind)
      continue;
    h.evictionScratch[count++] = &s;
  }
  // Rank by the first output job that needs each candidate.
  RenderJob* firstOutput = nullptr;
  for (RenderJob* j = h.jobs; j; j = j->next)
    if (!j->isSetInput()) {
      firstOutput = j;
      break;
    }
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t node = static_cast<uint32_t>(h.evictionScratch[i] - h.nodes);
    RenderJob* needing = findNeedingJob(h, firstOutput, node);
    uint16_t rank = 0x7FFF;
    if (needing) {
      rank = 0;
      for (RenderJob* j = h.jobs; j && j != needing; j = j->next)
        rank += j->isSetInput() ? 0 : 1;
    }
    h.evictionScratch[i]->evictionMark = rank;
  }
  auto partition = [&](uint16_t rank) {
    return std::partition(h.evictionScratch, h.evictionScratch + count,
                                 [&](NodeSlot* s) { return s->evictionMark != rank; });
  };
  // Unneeded results first, then those needed only by later jobs (from the last).
  NodeSlot** unneeded = partition(0x7FFF);
  evictRange(h, kind, limit, unneeded, h.evictionScratch + count, nullptr);
  count = static_cast<uint32_t>(unneeded - h.evictionScratch);
  auto outputJob = [&](uint32_t rank) {
    for (RenderJob* j = h.jobs; j; j = j->next)
      if (!j->isSetInput() && rank-- == 0)
        return j;
    return static_cast<RenderJob*>(nullptr);
  };
  uint32_t outputJobs = 0;
  while (outputJob(outputJobs))
    ++outputJobs;
  for (uint32_t r = outputJobs; r-- > 1 && h.budget.use[kind] > limit;) {
    NodeSlot** from = partition(static_cast<uint16_t>(r));
    evictRange(h, kind, limit, from, h.evictionScratch + count, outputJob(r));
    count = static_cast<uint32_t>(from - h.evictionScratch);
  }
  // Still over: hand the largest remaining results to the host.
  if (h.budget.use[kind] > limit && kind == VideoMemory &&
      callback<MattraCacheEvictFn>(h.context, MATTRA_CB_CACHE_EVICT)) {
    std::sort(h.evictionScratch, h.evictionScratch + count,
              [](NodeSlot* a, NodeSlot* b) { return a->sizeClass > b->sizeClass; });
    for (uint32_t i = 0; i < count && h.budget.use[kind] > limit; ++i)
      evictToHost(h, static_cast<uint32_t>(h.evictionScratch[i] - h.nodes));
  }
}

}  // namespace

void setBudgetsFrom(Handle& h, const MattraHardResources& r) {
  h.budget.budget[HostMemory] = r.hostMemoryBudget ? r.hostMemoryBudget : kUnlimited;
  h.budget.budget[VideoMemory] = r.videoMemoryBudget ? r.videoMemoryBudget : kUnlimited;
}

void applyResourceBudgets(Handle& h, const MattraHardResources& r, bool report) {
  setBudgetsFrom(h, r);
  for (uint32_t kind = 0; kind < 2; ++kind) {
    const uint64_t use = h.budget.use[kind], budget = h.budget.budget[kind], idle = idleOf(h, kind);
    if (use + idle <= budget)
      continue;
    if (use > budget || !absorbedBySpareRoom(h, kind, idle))
      enforceBudget(h, kind, budget, report);
  }
}

void reserveBudget(Handle& h, uint32_t kind, uint64_t n) {
  const uint64_t use = h.budget.use[kind], budget = h.budget.budget[kind], idle = idleOf(h, kind);
  const uint64_t need = use + n;
  if (budget == kUnlimited || need + idle <= budget)
    return;
  const uint64_t limit = use - std::min(use, need - std::min(budget, need));
  if (need > budget || !absorbedBySpareRoom(h, kind, idle + n))
    enforceBudget(h, kind, limit);
}

void enforceBudget(Handle& h, uint32_t kind, uint64_t limit, bool report) {
  purge(h, kind);
  if (h.budget.use[kind] > limit && !(h.runFlags & RunEvicting)) {
    h.runFlags |= RunEvicting;
    if (!h.jobs && limit < 4096) {
      dropAllResults(h);
      purge(h, kind);
    } else {
      planEviction(h, kind, limit);
    }
    h.runFlags &= ~RunEvicting;
  }
  if (h.budget.use[kind] > limit && report)
    if (auto exceeded = callback<MattraBudgetExceededFn>(h.context, MATTRA_CB_BUDGET_EXCEEDED))
      exceeded(toPublic(&h), kind == HostMemory ? 0 : 16);
}

void dropNodeResult(Handle& h, uint32_t node) {
  NodeSlot& s = h.nodes[node];
  if (s.flags & NodeHostHeld) {
    if (auto evict = callback<MattraCacheEvictFn>(h.context, MATTRA_CB_CACHE_EVICT))
      evict(toPublic(&h), 4, node, nullptr, 0);
    s.flags &= ~NodeHostHeld;
    poolFreeRecord(h.context->records, h.context, s.result);
    s.result = nullptr;
  } else if (s.result) {
    if (GlBackend* b = backendOf(h))
      releaseTextureRef(*b, static_cast<TextureRef*>(s.result));
    s.result = nullptr;
  }
}

void dropAllResults(Handle& h) {
  for (uint32_t i = 0; i < h.nodeCount; ++i)
    dropNodeResult(h, i);
}

void dropWithDependents(Handle& h, uint32_t node) {
  // Dependents always have higher indices: one ascending sweep with a flag per
  // node reaches every node built on this one.
  uint32_t* flag = h.workStack;
  std::fill(flag + node, flag + h.nodeCount, 0u);
  flag[node] = 1;
  for (uint32_t i = node; i < h.nodeCount; ++i) {
    if (!flag[i])
      continue;
    dropNodeResult(h, i);
    for (uint32_t d = 0; d < h.nodes[i].dependentsCount; ++d)
      flag[h.nodes[i].dependents[d]] = 1;
  }
}

bool fetchNodeResult(Handle& h, uint32_t node) {
  NodeSlot& s = h.nodes[node];
  if (!(s.flags & NodeHostHeld))
    return true;
  auto* held = static_cast<HostHeldResult*>(s.result);
  GlBackend* b = backendOf(h);
  auto evict = callback<MattraCacheEvictFn>(h.context, MATTRA_CB_CACHE_EVICT);
  const uint64_t bytes = heldBytes(*held);
  void* memory = engineAlloc(h.context, bytes, 16);
  if (!memory || !b || !evict) {
    engineFree(h.context, memory);
    return false;
  }
  evict(toPublic(&h), 6, node, memory, bytes);
  const PixelLayout layout{held->log2Width, held->log2Height, held->format, 0, 0, 0};
  TextureRef* ref = uploadPixels(*b, static_cast<uint8_t>(held->storage | 2), 2, memory, layout,
                                 (1u << channelCount(held->format)) - 1);
  engineFree(h.context, memory);
  if (!ref)
    return false;
  poolFreeRecord(h.context->records, h.context, held);
  s.flags &= ~NodeHostHeld;
  s.result = ref;
  return true;
}

}  // namespace mattra
