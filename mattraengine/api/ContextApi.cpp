#include "mattraengine/api/Context.h"
#include "mattraengine/core/Memory.h"
#include "mattraengine/core/Processor.h"
#include "mattraengine/gl/GlBackend.h"
#include "mattraengine/gl/Programs.h"
#include "mattraengine/gl/TexturePool.h"

#include <GL/glew.h>

#include <atomic>

namespace mattra {
namespace {

MattraContext_ context;
std::atomic<uint32_t> inUse{0};

void tearDownContext(MattraContext_& c) {
  if (c.gl) {
    releasePrograms(*c.gl);
    releaseAllTextures(*c.gl);
    tearDownGl(*c.gl);
    engineDelete(&c, c.gl);
    c.gl = nullptr;
  }
  stopPool(c.workers);
  releaseRecordPool(c.records, &c);
  c.dispatcherFlags = 0;
}

uint32_t initContext(MattraContext** out, void* device, uint32_t version) {
  if (inUse.exchange(1))
    return MATTRA_CONTEXT_IN_USE;
  MattraContext_& c = context;
  c = MattraContext_{};
  c.self = &c;
  c.processorCount = processorCount();
  initRecordPool(c.records, 96, 128);
  c.interfaceVersion = version;
  if (!startPool(c.workers, &c, static_cast<uint32_t>(c.processorCount) + 1)) {
    inUse.store(0);
    return MATTRA_OUT_OF_MEMORY;
  }
  if (!device) {
    c.noDevice = 1;
    *out = reinterpret_cast<MattraContext*>(&c);
    return MATTRA_OK;
  }
  c.gl = engineNew<GlBackend>(&c);
  if (!c.gl) {
    tearDownContext(c);
    inUse.store(0);
    return MATTRA_OUT_OF_MEMORY;
  }
  c.gl->context = &c;
  if (setupGlState(*c.gl, true) != 0) {
    c.noDevice = 1;
    tearDownContext(c);
    inUse.store(0);
    return MATTRA_GL_SETUP_FAILED;
  }
  *out = reinterpret_cast<MattraContext*>(&c);
  return MATTRA_OK;
}

}  // namespace

MattraContext_* theContext() { return &context; }

MattraContext_* checkedContext(MattraContext* c) {
  auto* candidate = reinterpret_cast<MattraContext_*>(c);
  return candidate == &context && inUse.load() && context.self == &context ? &context : nullptr;
}

}  // namespace mattra

using namespace mattra;

extern "C" {

uint32_t mattraContextInit(MattraContext** out, void* device) {
  if (!out)
    return MATTRA_INVALID_ARGUMENT;
  return initContext(out, device, 0x10000);
}

uint32_t mattraContextInitImpl(MattraContext** out, void* device, uint32_t version, int32_t platform) {
  if (!out)
    return MATTRA_INVALID_ARGUMENT;
  if (version < 0x10000 || version > 0x1FFFF)
    return MATTRA_BAD_INTERFACE_VERSION;
  if (platform != -1 && platform != MATTRA_PLATFORM_ID)
    return MATTRA_BAD_PLATFORM;
  return initContext(out, device, version);
}

uint32_t mattraContextSetCallback(MattraContext* c, int32_t slot, MattraCallback fn) {
  MattraContext_* ctx = checkedContext(c);
  if (!ctx)
    return MATTRA_BAD_CONTEXT;
  if (slot < 0 || slot >= MATTRA_CB_COUNT)
    return MATTRA_INVALID_ARGUMENT;
  ctx->callbacks[slot] = fn;
  return MATTRA_OK;
}

uint32_t mattraContextMemoryFree(MattraContext* c, void* memory) {
  MattraContext_* ctx = checkedContext(c);
  if (!ctx)
    return MATTRA_BAD_CONTEXT;
  engineFree(ctx, memory);
  return MATTRA_OK;
}

uint32_t mattraContextTextureRelease(MattraContext* c, uint32_t* name) {
  MattraContext_* ctx = checkedContext(c);
  if (!ctx)
    return MATTRA_BAD_CONTEXT;
  if (!name || *name == 0)
    return MATTRA_INVALID_ARGUMENT;
  if (ctx->gl)
    glDeleteTextures(1, name);
  *name = 0;
  return MATTRA_OK;
}

uint32_t mattraContextRestoreStates(MattraContext* c) {
  MattraContext_* ctx = checkedContext(c);
  if (!ctx)
    return MATTRA_BAD_CONTEXT;
  if (ctx->noDevice || !ctx->gl)
    return MATTRA_NO_GRAPHICS_DEVICE;
  return setupGlState(*ctx->gl, false) == 0 ? MATTRA_OK : MATTRA_GL_SETUP_FAILED;
}

void* mattraContextGetOpaqueGraphicsDevice(MattraContext*) { return nullptr; }

void mattraContextJoinChildrenThread(MattraContext* c) {
  MattraContext_* ctx = checkedContext(c);
  if (!ctx || !(ctx->dispatcherFlags & 1))
    return;
  const uint32_t count = ctx->workers.count;
  stopPool(ctx->workers);
  startPool(ctx->workers, ctx, count);
}

uint32_t mattraContextRelease(MattraContext* c) {
  MattraContext_* ctx = checkedContext(c);
  if (!ctx)
    return MATTRA_BAD_CONTEXT;
  tearDownContext(*ctx);
  ctx->self = nullptr;
  inUse.store(0);
  return MATTRA_OK;
}

}  // extern "C"
