#include "mattraengine/core/ComputeLoop.h"

#include "mattraengine/api/Context.h"
#include "mattraengine/core/Budget.h"
#include "mattraengine/core/Commands.h"
#include "mattraengine/core/Memory.h"
#include "mattraengine/core/Processor.h"
#include "mattraengine/core/RenderJob.h"
#include "mattraengine/gl/TexturePool.h"
#include "mattraengine/gl/Transfer.h"
#include "mattraengine/nodes/GeneratedProgram.h"
#include "mattraengine/nodes/ImageSource.h"
#include "mattraengine/nodes/NodeDecode.h"
#include "mattraengine/nodes/Renderers.h"
#include "mattraengine/nodes/TextNode.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

namespace mattra {
namespace {

constexpr PixelFormat kNodeFormats[8] = {1, 4, 9, 12, 17, 20, 25, 28};
constexpr int kMaxInlineDepth = 64;

bool isInline(const Handle& h, uint32_t node) { return h.view.nodeRecord(node)[2] & 0x80; }

uint16_t sizeClassOf(const NodeParams& p) {
  return static_cast<uint16_t>(2 * (p.kind & 1) + (p.format & 3) + p.log2Width() + p.log2Height());
}

uint64_t ownCost(const NodeParams& p) {
  const int c = sizeClassOf(p);
  int e = std::max(0, c - 10);
  if ((p.kind >= 8 && p.kind <= 9) || (p.kind >= 40 && p.kind <= 43))
    e += 4;
  else if ((p.kind >= 14 && p.kind <= 15) || (p.kind >= 24 && p.kind <= 25))
    e += 2;
  else if (p.kind >= 18 && p.kind <= 23)
    e += 3;
  return uint64_t(1) << std::min(e, 62);
}

ImageDesc outputDesc(const Handle& h, NodeParams& p, bool singleLevel) {
  const uint32_t maxLog2 = h.context->gl ? h.context->gl->state.maxTextureLog2 : 14;
  const uint32_t w = std::min<uint32_t>(p.log2Width(), maxLog2), hh = std::min<uint32_t>(p.log2Height(), maxLog2);
  p.size = static_cast<uint8_t>((w << 4) | hh);
  ImageDesc d{};
  d.log2Width = static_cast<uint8_t>(w);
  d.log2Height = static_cast<uint8_t>(hh);
  d.textureType = 2;
  d.format = kNodeFormats[2 * (p.format & 3) + (p.kind & 1)];
  d.storage = singleLevel ? 0x42 : 0x46;
  d.mipCount = singleLevel ? 1 : 0;
  return d;
}

// Renders node a for job J: inline inputs are rendered first and released after.
TextureRef* renderWithInputs(Handle& h, RenderJob& job, uint32_t a, int depth, uint64_t& cost, bool singleLevel) {
  GlBackend& b = *h.context->gl;
  NodeParams params;
  decodeNode(h, a, h.working, params);
  uint32_t count = 0;
  const uint32_t* effective = effectiveInputs(h, job, a, count);
  count = std::min<uint32_t>(count, 3);
  TextureRef* inputs[3] = {};
  TextureRef* inlineResults[3] = {};
  cost = 0;
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t input = effective[k];
    if (isInline(h, input) && depth < kMaxInlineDepth) {
      uint64_t childCost = 0;
      inlineResults[k] = renderWithInputs(h, job, input, depth + 1, childCost, true);
      inputs[k] = inlineResults[k];
      cost += childCost;
    } else {
      if (h.nodes[input].flags & NodeHostHeld)
        fetchNodeResult(h, input);
      if (!(h.nodes[input].flags & NodeHostHeld))
        inputs[k] = static_cast<TextureRef*>(h.nodes[input].result);
    }
  }
  TextureRef* result = nullptr;
  const NodeSlot& self = h.nodes[a];
  if (self.overrideIndex >= 0 && count == 1 && params.decoded) {
    // An input list pruned to one input: the node is a copy of that input.
    const ImageDesc out = outputDesc(h, params, singleLevel);
    if (inputs[0])
      result = copyToNewTexture(b, out, inputs[0]->texture, inputs[0]->mask);
  } else if (params.decoded && (params.kind == 40 || params.kind == 41)) {
    // Value results need the compiled code, which the engine does not run: such
    // nodes keep their numbers. Image results read every input of the list.
    if (params.program.valueResults == 0) {
      uint32_t all = 0;
      const uint32_t* list = effectiveInputs(h, job, a, all);
      TextureRef* many[16] = {};
      const uint32_t n = std::min<uint32_t>(all, 16);
      for (uint32_t k = 0; k < n; ++k)
        many[k] = k < 3 ? inputs[k] : static_cast<TextureRef*>(h.nodes[list[k]].result);
      for (uint32_t k = 3; k < n; ++k)
        if (h.nodes[list[k]].flags & NodeHostHeld)
          many[k] = fetchNodeResult(h, list[k]) ? static_cast<TextureRef*>(h.nodes[list[k]].result) : nullptr;
      const ImageDesc out = outputDesc(h, params, singleLevel);
      result = renderGeneratedProgram(h, b, params, many, n, out);
    }
  } else if (params.decoded && (params.kind == 32 || params.kind == 33)) {
    const ImageDesc out = outputDesc(h, params, singleLevel);
    result = renderImageSource(h, b, params, out);
  } else if (params.decoded && (params.kind == 34 || params.kind == 35)) {
    const ImageDesc out = outputDesc(h, params, singleLevel);
    result = renderTextNode(h, b, params, params.text.backgroundInput ? inputs[0] : nullptr, out);
  } else if (params.decoded && hasRenderer(params.kind)) {
    const ImageDesc out = outputDesc(h, params, singleLevel);
    result = renderNode(b, params, inputs, out);
  }
  for (TextureRef* r : inlineResults)
    if (r)
      releaseTextureRef(b, r);
  h.nodes[a].sizeClass = sizeClassOf(params);
  cost += ownCost(params);
  return result;
}

void renderStepNode(Handle& h, RenderJob& job, uint32_t a) {
  uint32_t count = 0;
  const uint32_t* effective = effectiveInputs(h, job, a, count);
  for (uint32_t k = 0; k < count; ++k)
    if (!isInline(h, effective[k]))
      h.nodes[effective[k]].flags |= NodeInUse;
  const bool singleLevel = !(h.view.nodeRecord(a)[0] & 0x80);
  auto nodeCallback = callback<MattraNodeRenderFn>(h.context, MATTRA_CB_NODE_RENDER);
  if (nodeCallback) {
    glFinish();
    nodeCallback(toPublic(&h), job.userData, 0, a);
  }
  uint64_t cost = 0;
  dropNodeResult(h, a);
  TextureRef* result = renderWithInputs(h, job, a, 0, cost, singleLevel);
  h.nodes[a].result = result;
  if (nodeCallback) {
    glFinish();
    nodeCallback(toPublic(&h), job.userData, 1, a);
  }
  job.needed.clear(a);
  // Release the inputs no queued job reads any more.
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t input = effective[k];
    NodeSlot& slot = h.nodes[input];
    if (!(slot.flags & NodeInUse))
      continue;
    slot.flags &= ~NodeInUse;
    cost += slot.recomputeCost;
    if (!findNeedingJob(h, &job, input))
      dropNodeResult(h, input);
  }
  h.nodes[a].recomputeCost = cost;
}

void storeOutputs(Handle& h, RenderJob& job, uint32_t s) {
  fetchNodeResult(h, s);
  while (job.position < job.outputListLength && h.view.output(job.outputList[job.position]).node == s) {
    const uint32_t index = job.outputList[job.position];
    const OutputEntry entry = h.view.output(index);
    const bool more = job.position + 1 < job.outputListLength &&
                      h.view.output(job.outputList[job.position + 1]).node == s;
    if (!more)
      job.outputNodes.clear(s);
    bool stored = false;
    bool mayTakeOver = false;
    bool tookOver = false;
    NodeSlot& slot = h.nodes[s];
    if (entry.valueType == MATTRA_IMAGE) {
      mayTakeOver = !more && !findNeedingJob(h, &job, s);
      MattraTextureOutput texture{};
      bool handedOver = false;
      auto* ref = (slot.flags & NodeHostHeld) ? nullptr : static_cast<TextureRef*>(slot.result);
      if (h.context->gl && ref && prepareOutputTexture(*h.context->gl, ref, texture, entry.formatWord, mayTakeOver, handedOver) == 0) {
        std::lock_guard lock(h.resultMutex);
        h.outputs[index].texture = texture;
        h.outputs[index].state = 1;
        stored = true;
        tookOver = handedOver;
      }
    } else {
      std::lock_guard lock(h.resultMutex);
      for (int w = 0; w < 4; ++w) {
        uint32_t word = slot.numeric[w];
        if (entry.valueType == MATTRA_INTEGER || entry.valueType >= MATTRA_INTEGER2) {
          float f;
          std::memcpy(&f, &word, 4);
          word = static_cast<uint32_t>(static_cast<int32_t>(f));
        }
        h.outputs[index].numeric[w] = word;
      }
      h.outputs[index].state = 1;
      stored = true;
    }
    if (stored)
      if (auto computed = callback<MattraOutputComputedFn>(h.context, MATTRA_CB_OUTPUT_COMPUTED))
        computed(toPublic(&h), index, job.userData);
    if (mayTakeOver || tookOver) {
      slot.flags &= ~NodeInUse;
      if (tookOver)
        slot.result = nullptr;
      else
        dropNodeResult(h, s);
    }
    ++job.position;
  }
}

// One step of an output job; true when the job is done.
bool stepJob(Handle& h, RenderJob& job) {
  if (job.position >= job.outputListLength)
    return true;
  const uint32_t target = h.view.output(job.outputList[job.position]).node;
  uint32_t s = std::max(job.cursor, job.needed.low < job.needed.count ? job.needed.low : job.cursor);
  if (s > target)
    s = target;
  int hit = 0;
  for (; s < h.nodeCount; ++s) {
    hit = s == target ? 4 : 0;
    if (job.needed.test(s) && !isInline(h, s))
      hit += 1;
    if (hit)
      break;
  }
  if (s >= h.nodeCount) {
    job.position = job.outputListLength;
    return true;
  }
  job.cursor = s;
  h.nodes[s].flags |= NodeInUse;
  if (hit == 1 || hit == 5)
    renderStepNode(h, job, s);
  if (hit & 4)
    storeOutputs(h, job, s);
  h.nodes[s].flags &= ~NodeInUse;
  job.cursor = s + 1;
  return job.position >= job.outputListLength;
}

void applyValueEntries(Handle& h, RenderJob& job) {
  for (uint32_t i = 0; i < job.valueCount; ++i) {
    const ValueEntry& e = job.values[i];
    std::memcpy(h.committed.valueArea + e.firstSlot, e.words, 4 * e.wordCount);
    h.inputUser[e.input] = reinterpret_cast<void*>(e.user);
  }
}

void endJob(Handle& h, RenderJob* job, std::unique_lock<std::mutex>& lock) {
  lock.lock();
  unlinkJob(h, job);
  lock.unlock();
  freeJob(h, job);
}

}  // namespace

uint32_t runComputeLoop(Handle& h) {
  h.context->currentHandle = &h;
  const uint32_t savedMode = enterEngineFloatMode();
  h.resourcesApplied = true;
  h.hintValuesCopied = false;
  std::unique_lock lock(h.commandMutex);
  for (;;) {
    if (!(h.jobs && h.jobs->isHint()))
      applyCommands(h, lock);
    if (!h.jobs) {
      applyDelayedSwitch(h, lock);  // nothing left to wait for
      if (h.runFlags & RunPersistent) {
        h.runFlags |= RunWaitingForCommands;
        h.wake.wait(lock);
        h.runFlags &= ~RunWaitingForCommands;
        applyCommands(h, lock);
        if (!h.jobs)
          h.runFlags = 0;
      } else {
        h.runFlags = 0;
      }
    }
    applyDelayedSwitch(h, lock);
    if ((h.runFlags & RunRunning) && h.resourcesApplied) {
      if (h.current.graphicsState == 1) {
        h.runFlags |= RunHeld;
        if (h.runFlags & RunOwnThread) {
          h.wake.wait(lock);
          h.runFlags &= ~RunHeld;
        } else {
          h.runFlags &= ~RunRunning;
        }
      } else {
        h.resourcesApplied = false;
      }
    }
    const uint32_t flags = h.runFlags;
    RenderJob* job = h.jobs;
    lock.unlock();
    if (!(flags & RunRunning)) {
      h.context->currentHandle = nullptr;
      restoreFloatMode(savedMode);
      return 0;
    }
    if (!job) {
      lock.lock();
      continue;
    }
    if (job->isSetInput()) {
      if (!job->isHint()) {
        applyValueEntries(h, *job);
        for (uint32_t n = job->needed.low; n < job->needed.high; ++n)
          if (job->needed.test(n))
            dropNodeResult(h, n);
      } else if (!h.hintValuesCopied) {
        std::memcpy(h.working.valueArea, h.committed.valueArea, h.committed.valueAreaBytes);
        h.hintValuesCopied = true;
      }
      if (auto ended = callback<MattraJobEndedFn>(h.context, MATTRA_CB_JOB_ENDED))
        for (uint32_t i = 0; i < job->valueCount; ++i)
          ended(toPublic(&h), job->values[i].user);
      endJob(h, job, lock);
    } else {
      bool done = job->isHint();
      if (!done) {
        if (auto progress = callback<MattraProgressFn>(h.context, MATTRA_CB_PROGRESS)) {
          const uint32_t low = job->needed.low < job->needed.count ? job->needed.low : job->cursor;
          progress(toPublic(&h), job->cursor > low ? job->cursor - low : 0,
                   job->needed.high > low ? job->needed.high - low : 0);
        }
        done = stepJob(h, *job);
      }
      if (done) {
        if (auto ended = callback<MattraJobEndedFn>(h.context, MATTRA_CB_JOB_ENDED))
          ended(toPublic(&h), job->userData);
        endJob(h, job, lock);
      }
    }
    lock.lock();
  }
}

void* computeThreadMain(void* argument) {
  nameCurrentThread();
  runComputeLoop(*static_cast<Handle*>(argument));
  return nullptr;
}

}  // namespace mattra
