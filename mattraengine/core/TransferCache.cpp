#include "mattraengine/api/Context.h"
#include "mattraengine/core/Budget.h"
#include "mattraengine/core/Handle.h"
#include "mattraengine/text/FontCache.h"

#include <cstring>

using namespace mattra;

namespace {

// Reads the map's words while they lie inside the sections it declares.
struct MapReader {
  const uint32_t* words;
  uint64_t count;
  uint64_t at = 0;
  bool take(uint32_t& w) {
    if (at >= count)
      return false;
    w = words[at++];
    return true;
  }
};

uint32_t wordsOfType(uint32_t type) {
  switch (type) {
  case MATTRA_FLOAT: case MATTRA_INTEGER: return 1;
  case MATTRA_FLOAT3: case MATTRA_INTEGER3: return 3;
  case MATTRA_FLOAT4: case MATTRA_INTEGER4: return 4;
  default: return 2;
  }
}

uint64_t areaSlots(const Handle& h) { return h.committed.valueAreaBytes / 4; }

}  // namespace

extern "C" uint32_t mattraHandleTransferCache(MattraHandle* destination, MattraHandle* source, const MattraCacheMap* map) {
  Handle* d = toHandle(destination);
  Handle* s = toHandle(source);
  if (!d || !s || d == s)
    return MATTRA_BAD_HANDLE;
  if (!map)
    return MATTRA_INVALID_ARGUMENT;
  {
    std::scoped_lock lock(d->commandMutex, s->commandMutex);
    if ((d->runFlags | s->runFlags) & RunRunning)
      return MATTRA_HANDLE_COMPUTING;
  }
  if (map->magic != MATTRA_CACHE_MAP_MAGIC || (map->version >> 16) != 1)
    return MATTRA_BAD_CACHE_MAP;
  if (map->nonZero == 0)
    return MATTRA_EMPTY_CACHE_MAP;
  d->context->currentHandle = d;
  dropAllResults(*d);
  const auto* body = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(map) + 36);
  const uint64_t n = map->nodePairCount, m = map->valuePairCount, k = map->invalidationCount;
  const uint32_t* pairs = body;
  for (uint64_t i = 0; i < n; ++i) {
    const uint32_t dn = pairs[2 * i], sn = pairs[2 * i + 1];
    if (dn >= d->nodeCount || sn >= s->nodeCount)
      continue;
    dropNodeResult(*d, dn);
    d->nodes[dn].result = s->nodes[sn].result;
    d->nodes[dn].flags = static_cast<uint16_t>((d->nodes[dn].flags & ~NodeHostHeld) | (s->nodes[sn].flags & NodeHostHeld));
    s->nodes[sn].result = nullptr;
    s->nodes[sn].flags &= ~NodeHostHeld;
  }
  const uint32_t* values = pairs + 2 * n;
  for (uint64_t i = 0; i < m; ++i) {
    const uint32_t dv = values[2 * i], sv = values[2 * i + 1];
    uint32_t words = 0;
    for (uint32_t input = 0; input < d->view.inputCount; ++input)
      if (d->inputRecord(input).valueIndex == dv)
        words = wordsOfType(d->inputRecord(input).valueType());
    if (!words || dv + uint64_t(words) > areaSlots(*d) || sv + uint64_t(words) > areaSlots(*s))
      continue;
    std::memcpy(d->committed.valueArea + dv, s->committed.valueArea + sv, 4 * words);
  }
  const uint32_t* invalidations = values + 2 * m;
  for (uint64_t i = 0; i < k; ++i)
    if (invalidations[i] < d->nodeCount)
      dropWithDependents(*d, invalidations[i]);
  MapReader check{invalidations + k, map->checkBytes / 4};
  uint32_t header;
  while (check.take(header)) {
    const uint32_t v = header & 0xFFFF, w = (header >> 16) & 0xF, c = header >> 20;
    bool equal = true;
    for (uint32_t i = 0; i < w; ++i) {
      uint32_t word = 0;
      if (!check.take(word))
        break;
      equal = equal && v + uint64_t(i) < areaSlots(*s) && s->committed.valueArea[v + i] == word;
    }
    if (c == 0xFFF) {
      if (!equal)
        dropAllResults(*d);
      continue;
    }
    for (uint32_t i = 0; i < c; ++i) {
      uint32_t node = 0;
      if (!check.take(node))
        break;
      if (!equal && node < d->nodeCount)
        dropWithDependents(*d, node);
    }
  }
  MapReader set{invalidations + k + map->checkBytes / 4, map->setBytes / 4};
  while (set.take(header)) {
    const uint32_t v = header & 0xFFFF, w = (header >> 16) & 0xF;
    for (uint32_t i = 0; i < w; ++i) {
      uint32_t word = 0;
      if (!set.take(word))
        break;
      if (v + uint64_t(i) < areaSlots(*d))
        d->committed.valueArea[v + i] = word;
    }
  }
  s->context->currentHandle = s;
  dropAllResults(*s);
  for (int kind = 0; kind < 2; ++kind) {
    d->budget.use[kind] = s->budget.use[kind];
    s->budget.use[kind] = 0;
  }
  std::memcpy(d->working.valueArea, d->committed.valueArea, d->committed.valueAreaBytes);
  transferFontFaces(d->context, d->fonts, s->fonts);
  d->context->currentHandle = nullptr;
  return MATTRA_OK;
}
