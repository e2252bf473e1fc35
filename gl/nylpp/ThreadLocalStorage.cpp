#include "gl/nylpp/ThreadLocalStorage.h"

#include "gl/base/GlBootstrap.h"
#include "gl/base/GlContextState.h"
#include "gl/base/GlDebugOutput.h"
#include "gl/base/GlDispatch.h"
#include "gl/base/GlTexturePool.h"
#include "gl/context/QGLManager.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/Readback.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/UploadRing.h"

#include <QCoreApplication>
#include <QThread>

#include <stdexcept>

namespace Zdk::NYLpp {

struct StorageDeleter {
    void operator()(ThreadLocalStorage* storage) const
    {
        storage->destroy();
        delete storage;
    }
};

namespace {

StorageRegistry* g_registry = nullptr;
thread_local std::shared_ptr<ThreadLocalStorage> t_storage;

bool onGuiThread()
{
    auto* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

} // namespace

void createStorageRegistry(std::unique_ptr<StorageRegistry>& slot, DeviceCapabilitiesHolder capabilities)
{
    auto registry = std::make_unique<StorageRegistry>();
    registry->deviceCapabilities = std::move(capabilities);
    slot = std::move(registry);
    g_registry = slot.get();
}

void destroyStorageRegistry(std::unique_ptr<StorageRegistry>& slot)
{
    t_storage.reset();
    g_registry = nullptr;
    slot.reset();
}

StorageRegistry* storageRegistry()
{
    return g_registry;
}

ThreadLocalStorage* currentThreadStorage()
{
    if (t_storage)
        return t_storage.get();
    if (!g_registry)
        throw std::logic_error("the GL storage registry does not exist");
    return ThreadLocalStorage::forThread(*g_registry);
}

void registerCurrentThread()
{
    registerOffscreenThread(QThread::currentThread());
}

void registerOffscreenThread(QThread* thread)
{
    ensureGLManager();
    glManager()->registerThread(thread, false);
}

void makeThreadContextCurrent()
{
    if (auto manager = glManager())
        if (ContextEntry* entry = manager->currentEntry())
            entry->context->makeCurrent();
}

ThreadLocalStorage* ThreadLocalStorage::forThread(StorageRegistry& registry)
{
    if (t_storage)
        return t_storage.get();
    std::lock_guard lock(registry.creationMutex);
    std::shared_ptr<ThreadLocalStorage> storage(new ThreadLocalStorage(registry.deviceCapabilities), StorageDeleter{});
    storage->alive_ = true;
    t_storage = storage;
    storage->offscreenContext_->addDestroyCallback([] { t_storage.reset(); });
    return storage.get();
}

ThreadLocalStorage::ThreadLocalStorage(DeviceCapabilitiesHolder capabilities)
    : polygonMode(GL_FILL)
    , deviceCapabilities_(std::move(capabilities))
{
    auto manager = glManager();
    ContextEntry* entry = manager ? manager->currentEntry() : nullptr;
    if (!entry || !entry->state)
        throw UnregisteredGlThread();
    offscreenContext_ = entry->context.get();
    glState_ = entry->state.get();
    offscreenContext_->makeCurrent();
    attachGlDebugOutput();
    readbackQueue_ = std::make_unique<ReadbackQueue>();
    uploadRing_ = std::make_unique<UploadRing>();
}

ThreadLocalStorage::~ThreadLocalStorage() = default;

void ThreadLocalStorage::destroy() noexcept
{
    alive_ = false;
    components.clear();
    offscreenContext_->makeCurrent();
    try {
        finish();
    } catch (...) {
    }
    resetVertexAttributes();
    texturePool_.reset();
    if (drawFramebuffer_ != 0)
        gl().DeleteFramebuffers(1, &drawFramebuffer_);
    if (readFramebuffer_ != 0)
        gl().DeleteFramebuffers(1, &readFramebuffer_);
    uploadRing_.reset();
    readbackQueue_.reset();
    readbacks_.clear();
    shaderInputsPool.clear();
}

bool ThreadLocalStorage::isCurrentOrDetached() const
{
    return !alive_ || t_storage.get() == this;
}

void ThreadLocalStorage::resetVertexAttributes()
{
    if (currentVertexInput == ~std::uint64_t(0))
        return;
    currentVertexInput = ~std::uint64_t(0);
    for (std::uint32_t i = 0; i < 13; ++i)
        if (enabledVertexAttributes & (1u << i))
            gl().DisableVertexAttribArray(i);
    enabledVertexAttributes = 0;
}

void ThreadLocalStorage::activateSpareTextureUnit()
{
    if (highestTextureUnit)
        gl().ActiveTexture(GL_TEXTURE0 + *highestTextureUnit + 1);
}

void ThreadLocalStorage::bindReadFramebuffer()
{
    if (readFramebuffer_ == 0)
        gl().GenFramebuffers(1, &readFramebuffer_);
    gl().BindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
}

void ThreadLocalStorage::bindDrawFramebuffer()
{
    if (drawFramebuffer_ == 0)
        gl().GenFramebuffers(1, &drawFramebuffer_);
    gl().BindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer_);
}

void ThreadLocalStorage::bindDefaultFramebuffer()
{
    glState_->framebufferBinding().rebind();
}

void ThreadLocalStorage::setReadbackCapacity(std::uint64_t bytes)
{
    readbackQueue_->setCapacity(bytes);
}

void ThreadLocalStorage::setUploadRingCapacity(std::uint64_t bytes)
{
    uploadRing_->setCapacity(gl().BufferStorage ? bytes : 0);
}

void ThreadLocalStorage::enableTextureRecycling(std::uint64_t budget)
{
    if (texturePool_)
        texturePool_->setBudget(budget);
    else
        texturePool_ = std::make_unique<GlTexturePool>(budget);
}

bool ThreadLocalStorage::allocateStaging(StagingAllocation& allocation)
{
    return uploadRing_->allocate(allocation);
}

std::pair<std::uint32_t, std::uint64_t> ThreadLocalStorage::stagingLocation(const StagingAllocation& allocation) const
{
    return {uploadRing_->buffer(), std::uint64_t(allocation.data() - uploadRing_->ring().mapped)};
}

ReadbackRequest ThreadLocalStorage::createReadback(ReadbackCallback callback, std::uint64_t size, std::uint64_t rowPitch)
{
    PixelData& data = readbacks_.emplace_back(*this, std::move(callback), size, rowPitch);
    readbackQueue_->initialise();
    poll();
    const auto [buffer, offset] = readbackQueue_->reservePackRange(data, size);
    data.addRef();
    return {&data, buffer, offset};
}

bool ThreadLocalStorage::submitPendingReadbacks()
{
    poll();
    if (readbacks_.empty() || readbacks_.back().submitted)
        return false;
    auto first = std::prev(readbacks_.end());
    while (true) {
        first->submitted = true;
        if (first == readbacks_.begin() || std::prev(first)->submitted)
            break;
        --first;
    }
    readbackQueue_->submit(first, std::prev(readbacks_.end()));
    return true;
}

void ThreadLocalStorage::flush()
{
    const bool fenced = uploadRing_->maybeFence(8);
    if (!submitPendingReadbacks() && !fenced)
        gl().Flush();
}

bool ThreadLocalStorage::finish()
{
    submitPendingReadbacks();
    uploadRing_->finishFence();
    gl().Finish();
    while (readbackQueue_->hasPendingBatches()) {
        readbackQueue_->waitOldest(0);
        readbackQueue_->poll();
    }
    return poll();
}

bool ThreadLocalStorage::poll()
{
    const bool result = readbackQueue_->poll();
    disposeFinishedReadbacks();
    return result;
}

void ThreadLocalStorage::disposeFinishedReadbacks()
{
    while (!readbacks_.empty() && readbacks_.front().isDisposable())
        readbacks_.pop_front();
}

void ThreadLocalStorage::waitForReadback(PixelData& data)
{
    submitPendingReadbacks();
    // The GUI thread never waits without a limit: a fence that does not
    // signal must not freeze the interface.
    const std::uint64_t limit = onGuiThread() ? guiWaitLimitNs : GL_TIMEOUT_IGNORED;
    while (!data.isComplete()) {
        if (!readbackQueue_->hasPendingBatches())
            throw std::logic_error("a read-back block waited for is not queued on its storage");
        if (!readbackQueue_->waitOldest(limit))
            throw std::runtime_error("GL read-back did not complete in time");
        readbackQueue_->poll();
    }
    disposeFinishedReadbacks();
}

std::shared_ptr<Pipeline> ThreadLocalStorage::createPipeline(const ProgramDesc& program,
                                                            std::initializer_list<StateSettingList> settings,
                                                            const ShaderLogCallback& log)
{
    StageSources stages;
    GlResourceCache& cache = glState_->resources();
    for (const ProgramStage& stage : program.stages) {
        switch (stage.stage) {
        case StageVertex: stages[0] = stage.source; break;
        case StageHull: stages[1] = stage.source; break;
        case StageDomain: stages[2] = stage.source; break;
        case StageGeometry: stages[3] = stage.source; break;
        case StagePixel: stages[4] = stage.source; break;
        case StageCompute: {
            GlProgramErrors errors;
            GlProgram* compute = cache.computeProgram(stage.source, log ? &errors : nullptr);
            if (!compute && log) {
                if (!errors.otherLog.empty())
                    log(StageCompute, errors.otherLog);
                if (!errors.linkLog.empty())
                    log(0, errors.linkLog);
            }
            return std::make_shared<Pipeline>(*this, compute, settings);
        }
        default: break;
        }
    }
    GlProgram* linked = nullptr;
    if (log) {
        GlProgramErrors errors;
        linked = cache.programWithErrors(stages, nullptr, {}, errors);
        if (!linked) {
            if (!errors.otherLog.empty())
                log(StagePixel, errors.otherLog);
            if (!errors.vertexLog.empty())
                log(StageVertex, errors.vertexLog);
            if (!errors.linkLog.empty())
                log(0, errors.linkLog);
        }
    } else {
        linked = cache.program(stages, nullptr);
    }
    return std::make_shared<Pipeline>(*this, linked, settings);
}

void ThreadLocalStorage::dispatchCompute(ShaderInputs& inputs, std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    if (!inputs.pipeline() || !inputs.pipeline()->isValid())
        return;
    gl().MemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
    gl().DispatchCompute(x, y, z);
    gl().MemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_PIXEL_BUFFER_BARRIER_BIT | GL_TEXTURE_UPDATE_BARRIER_BIT);
}

ScopedContext::ScopedContext()
    : storage_(currentThreadStorage())
{
    storage_->offscreenContext().makeCurrent();
}

ScopedContext::~ScopedContext()
{
    storage_->resetVertexAttributes();
}

StateGuard::StateGuard(ThreadLocalStorage& storage)
    : storage_(storage)
{
    storage.resetVertexAttributes();
}

StateGuard::~StateGuard()
{
    storage_.glState().restoreAll();
    gl().PixelStorei(GL_PACK_ALIGNMENT, transferAlignment());
    gl().PixelStorei(GL_UNPACK_ALIGNMENT, uploadAlignment());
}

} // namespace Zdk::NYLpp
