#include "mattraengine/gl/TexturePool.h"

#include "mattraengine/api/Context.h"
#include "mattraengine/core/Budget.h"
#include "mattraengine/core/Memory.h"

#include <GL/glew.h>

#include <algorithm>

namespace mattra {

bool isCpuOnly(uint8_t storage) { return (storage & ~StorageCpu) == 0; }

uint8_t effectiveStorage(const GlBackend& b, const ImageDesc& d) {
  uint8_t s = d.storage;
  if (s & StorageMipChain)
    s |= StorageGl;
  if (s & StorageCpu)
    s |= StorageCpu;
  const uint32_t usages = formatUsages(b.formatCaps, d.format);
  if (s & StorageGl)
    s |= usages & StorageCapsGl;
  if (s & StorageDrawable)
    s |= usages & StorageCapsDraw;
  return s;
}

uint32_t poolKey(const ImageDesc& d, uint8_t storage) {
  return (uint32_t(d.srgb & 7) << 29) + (uint32_t(d.mipCount & 31) << 24) + (uint32_t(d.format) << 16) +
         (uint32_t(storage) << 8) + (uint32_t(d.textureType & 3) << 6) + (d.tag & 63);
}

uint64_t imageBytes(const PoolTexture& t) { return levelBytes(t.desc.format, t.desc.log2Width, t.desc.log2Height); }

namespace {

uint32_t kindOf(const PoolTexture& t) { return isCpuOnly(t.desc.storage) ? HostMemory : VideoMemory; }

uint32_t capacity(const PoolTexture& t) {
  const uint32_t c = channelCount(t.desc.format);
  return c == 4 ? 3 : c;
}

PoolTexture*& listOf(GlBackend& b, const ImageDesc& d) { return b.pool.lists[16 * (d.log2Height & 15) + (d.log2Width & 15)]; }

void insertSorted(GlBackend& b, PoolTexture* t) {
  PoolTexture** link = &listOf(b, t->desc);
  while (*link && (*link)->key < t->key)
    link = &(*link)->next;
  t->next = *link;
  if (t->next)
    t->next->previousLink = &t->next;
  t->previousLink = link;
  *link = t;
}

void unlist(PoolTexture* t) {
  if (!t->previousLink)
    return;
  *t->previousLink = t->next;
  if (t->next)
    t->next->previousLink = t->previousLink;
  t->next = nullptr;
  t->previousLink = nullptr;
}

void reserveFor(GlBackend& b, uint64_t bytes, uint32_t kind) {
  if (Handle* h = chargedHandle(b))
    reserveBudget(*h, kind, bytes);
}

void chargeUse(GlBackend& b, uint64_t bytes, uint32_t kind) {
  if (Handle* h = chargedHandle(b))
    h->budget.use[kind] += bytes;
}

void releaseUse(GlBackend& b, uint64_t bytes, uint32_t kind) {
  if (Handle* h = chargedHandle(b))
    h->budget.use[kind] -= std::min(h->budget.use[kind], bytes);
}

void destroyTexture(GlBackend& b, PoolTexture* t) {
  if (t->glName != 0xFFFFFFFFu)
    glDeleteTextures(1, &t->glName);
  engineFree(b.context, t->cpu);
  engineFree(b.context, t);
}

bool excluded(const PoolTexture* t, TextureRef* const* exclusions, uint32_t count) {
  for (const TextureRef* r = t->refs; r; r = r->next)
    for (uint32_t i = 0; i < count; ++i)
      if (exclusions[i] == r)
        return true;
  return false;
}

}  // namespace

void accountPoolBytes(GlBackend& b, uint64_t bytes, uint32_t kind) {
  b.idleBytes[kind] -= std::min(b.idleBytes[kind], bytes);
  reserveFor(b, bytes, kind);
  chargeUse(b, bytes, kind);
}

void allocTextureStorage(PoolTexture& t, const void* pixels, const PixelLayout* layout, uint32_t level) {
  const PixelFormat transferFormat = pixels && layout ? layout->format : t.desc.format;
  GLenum format = glPixelFormatOf(transferFormat);
  if (pixels && layout && transferFormat == 4 && layout->channelOrder != 0 && layout->channelOrder != 198)
    format = GL_RGBA;
  const GLenum type = glPixelTypeOf(transferFormat);
  const GLenum target = t.desc.textureType == 1 ? GL_TEXTURE_1D : GL_TEXTURE_2D;
  glBindTexture(target, t.glName);
  const GLint internal = static_cast<GLint>(glInternalFormatOf(t.desc.format, t.desc.srgb & 1));
  auto size = [&](uint32_t log2, uint32_t l) { return GLsizei(1) << (log2 > l ? log2 - l : 0); };
  if (!pixels && (t.desc.storage & StorageMipChain)) {
    const uint32_t levels = mipLevelCount(t.desc);
    for (uint32_t l = 0; l < levels; ++l)
      glTexImage2D(target, GLint(l), internal, size(t.desc.log2Width, l), size(t.desc.log2Height, l), 0,
                   glPixelFormatOf(t.desc.format), glPixelTypeOf(t.desc.format), nullptr);
    return;
  }
  const GLsizei w = size(t.desc.log2Width, level), h = size(t.desc.log2Height, level);
  if (target == GL_TEXTURE_1D)
    glTexImage1D(target, GLint(level), internal, w, 0, format, type, pixels);
  else if (isBlockFormat(t.desc.format))
    glCompressedTexImage2D(target, GLint(level), GLenum(internal), w, h, 0,
                           GLsizei(levelBytes(t.desc.format, t.desc.log2Width > level ? t.desc.log2Width - level : 0,
                                              t.desc.log2Height > level ? t.desc.log2Height - level : 0)),
                           pixels);
  else
    glTexImage2D(target, GLint(level), internal, w, h, 0, format, type, pixels);
  if (pixels && (t.desc.storage & StorageMipChain))
    glGenerateMipmap(target);
}

TextureRef* acquireTexture(GlBackend& b, const ImageDesc& asked, uint8_t request, TextureRef* const* exclusions,
                           uint32_t exclusionCount) {
  auto* ref = static_cast<TextureRef*>(engineAllocZeroed(b.context, sizeof(TextureRef), 16));
  if (!ref)
    return nullptr;
  const uint32_t wanted = std::clamp<uint32_t>(request & 0x1F, 1, 4);
  ref->mask = static_cast<uint8_t>((1u << wanted) - 1);
  ImageDesc desc = asked;
  desc.storage = effectiveStorage(b, asked);
  const uint32_t key = poolKey(desc, desc.storage);

  PoolTexture* taken = nullptr;
  for (PoolTexture* t = listOf(b, desc); t; t = t->next) {
    if (t->key < key)
      continue;
    if (t->key > key)
      break;
    if (t->refs) {
      if (request != 1 || (desc.storage & StorageExact) || excluded(t, exclusions, exclusionCount))
        continue;
      const uint32_t free = ~t->useMask & ((1u << capacity(*t)) - 1);
      if (!free)
        continue;
      const uint32_t bit = free & (0u - free);
      ref->mask = static_cast<uint8_t>(bit);
      t->useMask |= static_cast<uint8_t>(bit);
      if (t->useMask == (1u << capacity(*t)) - 1)
        unlist(t);
      taken = t;
      break;
    }
    t->useMask = ref->mask;
    accountPoolBytes(b, imageBytes(*t), kindOf(*t));
    if ((wanted == 4 ? 3 : wanted) >= capacity(*t))
      unlist(t);
    taken = t;
    break;
  }
  if (!taken) {
    auto* t = static_cast<PoolTexture*>(engineAllocZeroed(b.context, sizeof(PoolTexture), 16));
    if (!t) {
      engineFree(b.context, ref);
      return nullptr;
    }
    t->desc = desc;
    t->key = key;
    const uint32_t kind = isCpuOnly(desc.storage) ? HostMemory : VideoMemory;
    reserveFor(b, imageBytes(*t), kind);
    t->glName = 0xFFFFFFFFu;
    if (desc.storage & (StorageDrawable | StorageGl))
      glGenTextures(1, &t->glName);
    if (desc.storage & StorageCpu) {
      t->cpu = static_cast<uint8_t*>(engineAllocZeroed(b.context, mipChainOffset(desc, mipLevelCount(desc)), 64));
      if (!t->cpu) {
        if (t->glName != 0xFFFFFFFFu)
          glDeleteTextures(1, &t->glName);
        engineFree(b.context, t);
        engineFree(b.context, ref);
        return nullptr;
      }
    }
    resetSamplerCache(t->sampler);
    if (desc.storage & StorageDrawable)
      allocTextureStorage(*t, nullptr, nullptr, 0);
    chargeUse(b, imageBytes(*t), kind);
    t->useMask = ref->mask;
    if (!(desc.storage & StorageExact) && wanted < capacity(*t))
      insertSorted(b, t);
    taken = t;
  }
  ref->texture = taken;
  ref->next = taken->refs;
  if (ref->next)
    ref->next->previousLink = &ref->next;
  ref->previousLink = &taken->refs;
  taken->refs = ref;
  return ref;
}

void releaseTextureRef(GlBackend& b, TextureRef* ref) {
  if (!ref)
    return;
  PoolTexture* t = ref->texture;
  *ref->previousLink = ref->next;
  if (ref->next)
    ref->next->previousLink = ref->previousLink;
  t->useMask &= static_cast<uint8_t>(~ref->mask);
  if (!t->previousLink)
    insertSorted(b, t);
  if (t->useMask == 0) {
    const uint64_t bytes = imageBytes(*t);
    b.idleBytes[kindOf(*t)] += bytes;
    releaseUse(b, bytes, kindOf(*t));
  }
  engineFree(b.context, ref);
}

void detachTexture(GlBackend& b, TextureRef* ref) {
  PoolTexture* t = ref->texture;
  *ref->previousLink = ref->next;
  if (ref->next)
    ref->next->previousLink = ref->previousLink;
  releaseUse(b, imageBytes(*t), kindOf(*t));
  unlist(t);
  engineFree(b.context, t->cpu);
  engineFree(b.context, t);
  engineFree(b.context, ref);
}

void purgeIdleTextures(GlBackend& b, uint32_t kind) {
  for (auto& head : b.pool.lists) {
    PoolTexture* t = head;
    while (t) {
      PoolTexture* next = t->next;
      if (t->useMask == 0 && t->refs == nullptr && kindOf(*t) == kind) {
        unlist(t);
        b.idleBytes[kind] -= std::min(b.idleBytes[kind], imageBytes(*t));
        destroyTexture(b, t);
      }
      t = next;
    }
  }
}

void releaseAllTextures(GlBackend& b) {
  for (auto& head : b.pool.lists) {
    while (PoolTexture* t = head) {
      unlist(t);
      while (TextureRef* r = t->refs) {
        t->refs = r->next;
        engineFree(b.context, r);
      }
      b.idleBytes[kindOf(*t)] -= std::min(b.idleBytes[kindOf(*t)], imageBytes(*t));
      destroyTexture(b, t);
    }
  }
}

}  // namespace mattra
