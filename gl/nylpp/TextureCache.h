#pragma once
// Per-thread cache of textures made from images that rarely change (interface
// images, surfaces a renderable computed once), keyed by 64 bits: the most
// recently used are held within a byte budget, and every texture ever made is
// remembered weakly, so one still used elsewhere is found again instead of
// being loaded twice. A load that produced nothing is not remembered.
#include "gl/nylpp/Texture.h"
#include "zdkqt/surfaces/Surface.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>

namespace Zdk::NYLpp {

enum TextureRequestFlags : std::uint32_t { RequestFlipVertically = 1, RequestMipmaps = 2, RequestSrgb = 4 };

// A texture of a surface: three-channel formats widened to four, blue-first
// eight-bit data uploaded in red-first order, sRGB on request for eight-bit
// four-channel surfaces.
Texture textureFromSurface(ThreadLocalStorage& storage, const Surfaces::Surface& surface, std::uint32_t flags,
                           std::uint32_t usage = 5);

class TexturesCache {
public:
    using SurfaceProducer = std::function<Surfaces::Surface()>;
    using TextureProducer = std::function<Texture(ThreadLocalStorage&)>;

    std::shared_ptr<Texture> fromFile(const QString& path, std::uint32_t flags);
    std::shared_ptr<Texture> fromSurface(const Surfaces::Surface& surface, std::uint64_t id, std::uint32_t flags);
    std::shared_ptr<Texture> fromSurfaceProducer(const SurfaceProducer& producer, std::uint64_t id, std::uint32_t flags);
    std::shared_ptr<Texture> fromTextureProducer(const TextureProducer& producer, std::uint64_t key);
    void setBudget(std::uint64_t bytes);

    std::uint64_t budget() const { return budget_; }
    std::uint64_t current() const { return current_; }
    std::size_t recentCount() const { return recent_.size(); }

private:
    struct Entry {
        std::uint64_t size = 0;
        std::shared_ptr<Texture> strong;
        std::weak_ptr<Texture> weak;
        std::list<std::uint64_t>::iterator position;
    };
    std::shared_ptr<Texture> lookup(std::uint64_t key, const std::function<Texture()>& load);
    void evictFor(std::uint64_t bytes);

    std::unordered_map<std::uint64_t, Entry> entries_;
    std::list<std::uint64_t> recent_; // most recently used first
    std::uint64_t budget_ = 128ull << 20;
    std::uint64_t current_ = 0;
};

TexturesCache& texturesCache();
void setTexturesCacheBudget(std::uint64_t bytes);
std::shared_ptr<Texture> cachedTextureFromFile(const QString& path, std::uint32_t flags);
std::shared_ptr<Texture> cachedTextureFromSurface(const Surfaces::Surface& surface, std::uint64_t id, std::uint32_t flags);
std::shared_ptr<Texture> cachedTextureFromSurfaceProducer(const TexturesCache::SurfaceProducer& producer,
                                                          std::uint64_t id, std::uint32_t flags);
std::shared_ptr<Texture> cachedTexture(const TexturesCache::TextureProducer& producer, std::uint64_t key);

} // namespace Zdk::NYLpp
