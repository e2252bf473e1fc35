#pragma once
// The compositors of one view, in insertion order with a view mask each. A
// render runs the active ones into the view's target through intermediate
// textures, a cache texture for one cached compositor, a dirty region and a
// shared depth texture.
#include "gl/compositors/Compositor.h"
#include "gl/compositors/CompositorContext.h"

#include <boost/container/small_vector.hpp>

#include <memory>
#include <vector>

namespace Zdk::KxRenderer {

const char* pixelFormatName(NYLpp::PixelFormat format);

class CompositorChain {
public:
    struct Entry {
        std::unique_ptr<Compositor> compositor;
        std::int32_t mask = 0;
    };
    struct CacheRecord {
        Compositor* compositor = nullptr;
        NYLpp::Texture texture;
        Rect dirty = emptyRect;
    };
    struct Step {
        Compositor* compositor = nullptr;
        Rect rect = emptyRect;
        std::int32_t mode = 2; // 0 the view's target, 1 the cache texture, 2 an intermediate texture
        NYLpp::PixelFormat format = NYLpp::FormatRGBA8;
    };

    CompositorChain();
    ~CompositorChain();
    CompositorChain(CompositorChain&&) noexcept;
    CompositorChain& operator=(CompositorChain&&) noexcept;

    void add(std::int32_t mask, std::unique_ptr<Compositor> compositor);
    void addCached(std::int32_t mask, std::unique_ptr<Compositor> compositor);
    void setMask(std::int32_t mask) { mask_ = mask; }
    std::int32_t mask() const { return mask_; }
    void setSharedDepth(bool shared) { sharedDepth_ = shared; }
    void setTargetRole(std::int32_t role) { context_->setTargetRole(role); }

    std::vector<Compositor*> activeCompositors() const;
    std::vector<NYLpp::PixelFormat> resolveFormats(const std::vector<Compositor*>& active, NYLpp::PixelFormat target);
    void clear(NYLpp::ThreadLocalStorage& storage);
    void invalidate(NYLpp::ThreadLocalStorage& storage);
    void render(ecs::Registry& registry, const Camera& camera, float pixelScale, NYLpp::Texture& target,
                NYLpp::ThreadLocalStorage& storage);

    CompositorContext& context() { return *context_; }
    const std::vector<CacheRecord>& cacheRecords() const { return cache_; }
    std::size_t size() const { return entries_.size(); }

private:
    std::vector<Entry> entries_;
    std::unique_ptr<CompositorContext> context_;
    std::int32_t mask_ = 1;
    bool sharedDepth_ = true;
    std::vector<CacheRecord> cache_;
    std::unique_ptr<Compositor> blit_;
};

// The chain's copy step: a full-screen copy, encoding linear values to sRGB
// with ordered dithering when exactly one side is 8-bit unsigned normalised
// and the chain's target role is 0.
std::unique_ptr<Compositor> makeBlitCompositor();

} // namespace Zdk::KxRenderer
