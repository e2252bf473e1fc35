#pragma once
// Everything that belongs to one drawing thread's GL context: the shader
// inputs pool, the vertex-attribute state, the upload ring, the read-back
// queue, scratch framebuffers, the optional texture recycling pool and the
// per-thread components. Code finds its storage through the calling thread;
// every object made through a storage belongs to it and dies on its thread.
#include "gl/context/DeviceCapabilities.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QThread;

namespace Zdk {
class GlContextState;
class GlTexturePool;
class OffscreenContext;
} // namespace Zdk

namespace Zdk::NYLpp {

class Pipeline;
class PixelData;
class ReadbackQueue;
class RenderPass;
class ShaderInputs;
class UploadRing;
class StagingAllocation;
struct ProgramDesc;
struct StateSettingList;
class ThreadLocalStorage;

namespace ThreadLocalComponents {
struct ComponentBase {
    virtual ~ComponentBase() = default;
};
} // namespace ThreadLocalComponents

struct StorageRegistry {
    DeviceCapabilitiesHolder deviceCapabilities;
    std::mutex creationMutex;
};

void createStorageRegistry(std::unique_ptr<StorageRegistry>& slot, DeviceCapabilitiesHolder capabilities);
void destroyStorageRegistry(std::unique_ptr<StorageRegistry>& slot);
StorageRegistry* storageRegistry();

// The calling thread's storage, created on first use. Throws
// UnregisteredGlThread for a thread the GL manager does not know, leaving
// nothing behind, so that a later call may succeed once it is registered.
ThreadLocalStorage* currentThreadStorage();

// Registers a thread with the GL manager so that it gets a context.
void registerCurrentThread();
void registerOffscreenThread(QThread* thread);
void makeThreadContextCurrent();

// Read-back completion: the pixel bytes and the row pitch.
using ReadbackCallback = std::function<void(const std::uint8_t* pixels, std::uint64_t rowPitch)>;
// Log callback of pipeline creation: stage bit (0 for the link) and text.
using ShaderLogCallback = std::function<void(std::uint32_t stage, std::string_view log)>;

struct ReadbackRequest {
    PixelData* data = nullptr; // holding one use for the caller
    std::uint32_t buffer = 0;  // GL_PIXEL_PACK_BUFFER name
    std::uint64_t offset = 0;
};

class ThreadLocalStorage {
public:
    static ThreadLocalStorage* forThread(StorageRegistry& registry);
    ~ThreadLocalStorage();
    ThreadLocalStorage(const ThreadLocalStorage&) = delete;
    ThreadLocalStorage& operator=(const ThreadLocalStorage&) = delete;

    const DeviceCapabilities& deviceInfo() const { return *deviceCapabilities_; }
    GlContextState& glState() { return *glState_; }
    OffscreenContext& offscreenContext() { return *offscreenContext_; }
    bool isAlive() const { return alive_; }
    bool isCurrentOrDetached() const;

    // Render passes register themselves here.
    RenderPass* currentRenderPass = nullptr;
    // Idle shader inputs; taken from and returned to the end.
    std::vector<std::unique_ptr<ShaderInputs>> shaderInputsPool;
    std::uint32_t polygonMode;
    std::uint32_t enabledVertexAttributes = 0;
    std::uint64_t currentVertexInput = ~std::uint64_t(0);
    std::optional<std::uint32_t> highestTextureUnit;
    std::vector<std::unique_ptr<ThreadLocalComponents::ComponentBase>> components;

    void resetVertexAttributes();
    // The unit above every unit shader inputs use, so that texture creation
    // and uploads do not disturb bound inputs.
    void activateSpareTextureUnit();
    void bindReadFramebuffer();
    void bindDrawFramebuffer();
    // Binds the context's working framebuffer again.
    void bindDefaultFramebuffer();

    void setReadbackCapacity(std::uint64_t bytes);
    void setUploadRingCapacity(std::uint64_t bytes);
    void enableTextureRecycling(std::uint64_t budget);
    GlTexturePool* texturePool() { return texturePool_.get(); }

    // Upload ring services: room for an allocation (false: use the heap)
    // and where it lies.
    bool allocateStaging(StagingAllocation& allocation);
    std::pair<std::uint32_t, std::uint64_t> stagingLocation(const StagingAllocation& allocation) const;
    UploadRing& uploadRing() { return *uploadRing_; }

    // Read-back services.
    ReadbackRequest createReadback(ReadbackCallback callback, std::uint64_t size, std::uint64_t rowPitch);
    bool submitPendingReadbacks();
    void flush();
    bool finish();
    bool poll();
    // Blocks until the block is complete; on the GUI thread at most
    // `guiWaitLimit` (then std::runtime_error).
    void waitForReadback(PixelData& data);
    std::size_t pendingReadbacks() const { return readbacks_.size(); }
    ReadbackQueue& readbackQueue() { return *readbackQueue_; }
    static constexpr std::uint64_t guiWaitLimitNs = 10'000'000'000ull;

    std::shared_ptr<Pipeline> createPipeline(const ProgramDesc& program, std::initializer_list<StateSettingList> settings = {},
                                             const ShaderLogCallback& log = {});
    void dispatchCompute(ShaderInputs& inputs, std::uint32_t x, std::uint32_t y, std::uint32_t z);

private:
    explicit ThreadLocalStorage(DeviceCapabilitiesHolder capabilities);
    void destroy() noexcept;
    void disposeFinishedReadbacks();
    friend struct StorageDeleter;

    DeviceCapabilitiesHolder deviceCapabilities_;
    bool alive_ = false;
    OffscreenContext* offscreenContext_ = nullptr;
    GlContextState* glState_ = nullptr;
    std::unique_ptr<ReadbackQueue> readbackQueue_;
    std::unique_ptr<UploadRing> uploadRing_;
    std::list<PixelData> readbacks_;
    std::uint32_t readFramebuffer_ = 0;
    std::uint32_t drawFramebuffer_ = 0;
    std::unique_ptr<GlTexturePool> texturePool_;
};

// Makes the calling thread's context current for a scope and hands out its
// storage; the context stays current afterwards.
class ScopedContext {
public:
    ScopedContext();
    ~ScopedContext();
    ScopedContext(const ScopedContext&) = delete;
    ScopedContext& operator=(const ScopedContext&) = delete;

    ThreadLocalStorage& storage() const { return *storage_; }

private:
    ThreadLocalStorage* storage_;
};

// Brackets code that changes GL state behind the layer's back: afterwards
// the layer's cached state is issued again, the working framebuffer bound
// and the transfer alignments restored.
class StateGuard {
public:
    explicit StateGuard(ThreadLocalStorage& storage);
    ~StateGuard();
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    ThreadLocalStorage& storage_;
};

} // namespace Zdk::NYLpp
