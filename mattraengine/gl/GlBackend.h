// The OpenGL back end of the engine context: the cache of current GL state,
// the format capabilities, the texture pool and the program table. Everything
// here runs on the thread that computes, with the host's GL context current.
#pragma once

#include "mattraengine/gl/PixelFormat.h"

#include <cstdint>

struct MattraContext_;

namespace mattra {

struct GlBackend;
struct Handle;

struct EngineGlState {
  GlBackend* backend = nullptr;
  uint32_t maxTextureLog2 = 0;
  uint32_t framebuffer = 0;
  int32_t viewportWidth = -1;
  int32_t viewportHeight = -1;
  uint32_t colorMask = 15;
  uint32_t scissorEnabled = 0;
  int32_t scissor[4] = {};
  uint32_t blendEnabled = 0;
  uint32_t currentProgram = 0xFFFFFFFFu;
  uint32_t activeTexture = 0;
  uint32_t vertexArray = 0;
  uint32_t boundVertexArray = 0;
};

struct SamplerState {
  uint8_t wrap;    // bit 0 repeat S, bit 1 repeat T, bit 2 border
  uint8_t filter;  // low nibble magnification, high nibble minification (1 linear)
  uint8_t mipMode;  // 0 nearest level, 1 linear between levels, 2 none
  uint8_t level;   // 255 all levels
  float border[4];
};

struct SamplerCache {
  int32_t minFilter, magFilter, wrapS, wrapT, baseLevel, maxLevel;
  float border[4];
};

struct TextureRef;

struct PoolTexture {
  PoolTexture* next;
  PoolTexture** previousLink;  // null while on no list
  TextureRef* refs;
  uint32_t key;
  uint8_t useMask;
  ImageDesc desc;  // effective storage flags in byte 4
  uint32_t glName;  // 0xFFFFFFFF without a GL texture
  uint8_t* cpu;
  SamplerCache sampler;
};

struct TextureRef {
  PoolTexture* texture;
  TextureRef* next;
  TextureRef** previousLink;
  uint8_t mask;
};

struct TexturePool {
  PoolTexture* lists[256] = {};
};

struct ProgramSlot {
  uint32_t program = 0xFFFFFFFFu;
  uint8_t* uniformSlot = nullptr;
};

struct ProgramInfo {
  int32_t samplers[4];
  int32_t members[8];
  int32_t blockSize;
};

constexpr uint32_t kBuiltinPrograms = 64;
// Programs from 64 on are the engine's own variants of built-in programs
// (blend passes without a mask, which then sample one texture less).
constexpr uint32_t kProgramSlots = 72;
constexpr uint32_t kUnmaskedBlendPrograms = 64;  // variants of programs 6 to 11
constexpr uint32_t kVertexShaders = 3;

struct CachedProgram {
  CachedProgram* next;
  CachedProgram* previous;
  ProgramSlot slot;
  uint32_t key[4];
};

struct ProgramTable {
  ProgramSlot programs[kProgramSlots];
  uint32_t vertexShaders[kVertexShaders] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
  CachedProgram* cacheHead = nullptr;
  uint32_t cacheCount = 0;
};

struct UniformRing {
  uint32_t buffer = 0xFFFFFFFFu;
  uint8_t* base = nullptr;
  uint32_t nextSlot = 0;
  void* fences[32] = {};
  uint32_t readIndex = 0;
  uint32_t writeIndex = 31;
};

struct GlBackend {
  MattraContext_* context = nullptr;
  EngineGlState state;
  uint32_t blendKey = 0xFFFF88;
  uint8_t formatCaps[16] = {};
  TexturePool pool;
  ProgramTable programs;
  UniformRing ring;
  uint64_t idleBytes[2] = {};  // 0 CPU-only images, 1 images with a GL texture
};

struct DrawTarget {
  GlBackend* backend;
  PoolTexture* texture;
  TextureRef* ref;
  uint32_t writeMask;
  uint16_t flags;  // bit 0 attached, bit 1 keep mip levels for the next draw
  ImageDesc desc;  // as asked
  int32_t scissor[4];
};

// Set-up of GL state: 0 on success, 1 when the GL version or extensions are
// not enough. firstSetup runs the version check and creates the objects.
uint32_t setupGlState(GlBackend& backend, bool firstSetup);
void tearDownGl(GlBackend& backend);

void bindDrawTarget(DrawTarget& target);
void finishDrawTarget(DrawTarget& target);
void drawFullScreenTriangle(GlBackend& backend);
void applySamplerState(uint32_t target, const SamplerState& state, SamplerCache& cache);
void useProgram(GlBackend& backend, uint32_t program);
void activeTexture(GlBackend& backend, uint32_t unit);
void bindTextureUnit(GlBackend& backend, uint32_t unit, PoolTexture* texture, const SamplerState& sampler);
void resetSamplerCache(SamplerCache& cache);

// The version check of the first set-up, on the strings GL reports.
bool glVersionSufficient(const char* version, bool hasUniformBufferAndStorage);
uint32_t maxTextureLog2From(int32_t maxTextureSize);

// The handle that memory is charged to while the back end allocates.
Handle* chargedHandle(GlBackend& backend);

}  // namespace mattra
