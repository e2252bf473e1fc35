#pragma once
// What a request to the image cache gives back: a share of the decoded image
// and a callback that tells the cache when the requester lets go of it.
#include "resources/imageio/SurfaceICC.h"

#include <functional>
#include <memory>
#include <utility>

namespace Zdk {

class image_handle {
public:
    image_handle() = default;
    image_handle(std::shared_ptr<SurfaceICC> surface, std::function<void()> onRelease)
        : surface(std::move(surface))
        , onRelease(std::move(onRelease))
    {
    }
    image_handle(image_handle&& other) noexcept
        : surface(std::move(other.surface))
        , onRelease(std::exchange(other.onRelease, nullptr))
    {
    }
    image_handle& operator=(image_handle&& other) noexcept
    {
        if (this != &other) {
            image_handle old(std::move(*this));
            surface = std::move(other.surface);
            onRelease = std::exchange(other.onRelease, nullptr);
        }
        return *this;
    }
    image_handle(const image_handle&) = delete;
    image_handle& operator=(const image_handle&) = delete;
    // Drops the image first, then tells the cache.
    ~image_handle()
    {
        surface.reset();
        if (onRelease)
            onRelease();
    }

    // An empty handle (no image) answers every failure.
    explicit operator bool() const { return surface && !surface->surface.isEmpty(); }

    std::shared_ptr<SurfaceICC> surface;
    std::function<void()> onRelease;
};

} // namespace Zdk
