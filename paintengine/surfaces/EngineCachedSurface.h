#pragma once
// The unit of GPU storage of the engine: a reference-counted, pinnable
// surface owned by its surface cache. Its storage is a texture (state 1), a
// block layout with an atlas (state 2), CPU bytes after eviction (state 3)
// or nothing (state 0). Pinning a surface restores or unpacks it so that it
// can be sampled and written; the cache never packs or evicts a pinned one.
#include "paintengine/graph/EngineRect.h"

#include "gl/nylpp/Texture.h"
#include "paintdata/archive/CompressedAlignedBuffer.h"

#include <boost/intrusive/list_hook.hpp>
#include <boost/noncopyable.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace Zdk::PaintEngine {

class EngineBlockLayout;
class EngineReadbackJobBase;
class EngineSurfaceCache;

using EngineSurfaceListHook =
    boost::intrusive::list_member_hook<boost::intrusive::link_mode<boost::intrusive::auto_unlink>>;

class EngineCachedSurface : boost::noncopyable {
public:
    enum State : std::int32_t { NoStorage = 0, TextureStorage = 1, BlockLayoutStorage = 2, Evicted = 3 };
    enum Flag : std::uint8_t {
        ExternalStorage = 1, // given from outside: never cropped or emptied by packing
        NotPackable = 2,     // packing was found not to pay
    };

    explicit EngineCachedSurface(EngineSurfaceCache* cache);
    // Frees the storage without returning the memory accounting (only the
    // cache destroys surfaces, when it goes itself or recycles them).
    ~EngineCachedSurface();

    // (x, y, x + width, y + height); the empty rectangle without storage.
    EngineRect bounds() const;
    std::array<std::int32_t, 2> size() const { return {width_, height_}; }
    void setBounds(const EngineRect& rect);
    // Pins; restores an evicted surface and unpacks a block layout.
    void acquire();
    // Restores an evicted surface; unpacks only when asked (flag 1).
    void makeReady(std::uint32_t flags);
    void release() { --pinCount_; }
    // Pins without making the storage ready (see makeReady).
    void pin() { ++pinCount_; }
    void addRef() { ++refCount_; }
    // At zero references the cache takes the surface back.
    void unref();
    void markUsed();
    // The bytes a sparse surface really uses.
    void setMemorySize(std::uint64_t bytes);

    // Takes a texture as storage covering `region`'s corner with the
    // texture's size; flag bit 0 marks storage given from outside.
    void adoptTexture(NYLpp::Texture texture, const EngineRect& region, std::uint32_t flags,
                      std::array<std::int32_t, 2> tileSize);
    void adoptBlockLayout(std::unique_ptr<EngineBlockLayout> layout, const EngineRect& region);
    void dropBlockLayout();
    // Keeps a layout found by analysis beside the current storage (the
    // previous one goes); packNow then packs without a new analysis.
    void setBlockLayout(std::unique_ptr<EngineBlockLayout> layout);
    void dropStorage();
    bool canPack() const;
    void startPack();
    void packNow();
    void evict();
    EngineReadbackJobBase* makeEvictJob();
    void restore();
    void unpack();
    void accountCpuStorage();
    // Scale and offset that map the unit square of rect into bounds.
    static std::array<float, 4> uvTransformFor(const EngineRect& rect, const EngineRect& bounds);

    // The byte count a texture description charges: 0 when unmanaged,
    // x 1366 / 1024 when mipmapped.
    static std::uint64_t chargeOf(const NYLpp::Texture2DDesc& desc);

    EngineSurfaceCache* cache() const { return cache_; }
    std::int32_t state() const { return state_; }
    std::uint8_t flags() const { return flags_; }
    void setFlag(Flag flag, bool on) { flags_ = on ? (flags_ | flag) : (flags_ & ~flag); }
    std::int32_t refCount() const { return refCount_; }
    std::int32_t pinCount() const { return pinCount_; }
    std::uint64_t gpuBytes() const { return gpuBytes_; }
    std::array<std::int32_t, 2> origin() const { return {x_, y_}; }
    std::array<std::int32_t, 2> tileSize() const { return {tileWidth_, tileHeight_}; }
    const NYLpp::Texture2DDesc& desc() const { return desc_; }
    NYLpp::PixelFormat format() const { return desc_.format; }
    bool isUnmanaged() const { return (desc_.flags & 2) != 0; }
    NYLpp::Texture& texture() { return texture_; }
    const NYLpp::Texture& texture() const { return texture_; }
    EngineBlockLayout* blockLayout() const { return layout_.get(); }
    CompressedAlignedBuffer& cpuCopy() { return cpuCopy_; }
    EngineReadbackJobBase* job() const { return job_; }
    void setJob(EngineReadbackJobBase* job) { job_ = job; }
    void cancelJob();
    bool hasStorage() const { return state_ != NoStorage; }

    EngineSurfaceListHook hook;

private:
    friend class EngineSurfaceCache;
    void releaseGpuBytes();
    void releaseCpuCopy();
    void setGpuBytes(std::uint64_t bytes);

    EngineSurfaceCache* cache_;
    std::int32_t x_ = 0, y_ = 0;
    std::int32_t width_ = 0, height_ = 0;
    std::int32_t tileWidth_ = 0, tileHeight_ = 0;
    std::int32_t state_ = NoStorage;
    std::uint8_t flags_ = 0;
    std::uint64_t gpuBytes_ = 0;
    CompressedAlignedBuffer cpuCopy_;
    bool cpuAccounted_ = false;
    EngineReadbackJobBase* job_ = nullptr;
    NYLpp::Texture texture_;
    NYLpp::Texture2DDesc desc_{};
    std::unique_ptr<EngineBlockLayout> layout_;
    std::int32_t refCount_ = 0;
    std::int32_t pinCount_ = 0;
};

// A counted reference to a surface (the slots of grids hold these).
class EngineSurfaceRef {
public:
    EngineSurfaceRef() = default;
    // Takes a new reference.
    explicit EngineSurfaceRef(EngineCachedSurface* surface) : surface_(surface)
    {
        if (surface_)
            surface_->addRef();
    }
    // Adopts a reference the caller already holds.
    static EngineSurfaceRef adopt(EngineCachedSurface* surface)
    {
        EngineSurfaceRef r;
        r.surface_ = surface;
        return r;
    }
    EngineSurfaceRef(const EngineSurfaceRef& other) : EngineSurfaceRef(other.surface_) {}
    EngineSurfaceRef(EngineSurfaceRef&& other) noexcept : surface_(std::exchange(other.surface_, nullptr)) {}
    EngineSurfaceRef& operator=(EngineSurfaceRef other) noexcept
    {
        std::swap(surface_, other.surface_);
        return *this;
    }
    ~EngineSurfaceRef() { reset(); }
    void reset()
    {
        if (auto* s = std::exchange(surface_, nullptr))
            s->unref();
    }
    EngineCachedSurface* get() const { return surface_; }
    EngineCachedSurface* operator->() const { return surface_; }
    EngineCachedSurface& operator*() const { return *surface_; }
    explicit operator bool() const { return surface_ != nullptr; }
    bool operator==(const EngineSurfaceRef& other) const { return surface_ == other.surface_; }

private:
    EngineCachedSurface* surface_ = nullptr;
};

// A pin for a scope.
class EngineSurfacePin {
public:
    explicit EngineSurfacePin(EngineCachedSurface* surface) : surface_(surface)
    {
        if (surface_)
            surface_->acquire();
    }
    EngineSurfacePin(const EngineSurfacePin&) = delete;
    EngineSurfacePin& operator=(const EngineSurfacePin&) = delete;
    ~EngineSurfacePin()
    {
        if (surface_)
            surface_->release();
    }

private:
    EngineCachedSurface* surface_;
};

} // namespace Zdk::PaintEngine
