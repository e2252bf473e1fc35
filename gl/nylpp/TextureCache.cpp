#include "gl/nylpp/TextureCache.h"

#include "gl/base/GlHash.h"
#include "gl/imageops/ImageConversions.h"
#include "gl/nylpp/ThreadLocalComponents.h"

#include <QHash>
#include <QImageReader>

#include <cstring>

namespace Zdk::NYLpp {

using namespace Surfaces;

Texture textureFromSurface(ThreadLocalStorage& storage, const Surface& surface, std::uint32_t flags, std::uint32_t usage)
{
    if (surface.isEmpty())
        return {};
    Surfaces::PixelFormat f = surface.format();
    if (pixelFormatChannelCount(f) == 3)
        f = pixelFormatFromComponents(pixelFormatComponentType(f), 4);
    if (f == PF_BGRA8)
        f = PF_RGBA8;
    PixelLayout layout;
    switch (pixelFormatComponentType(f)) {
    case PF_LUM8: layout = {ComponentType::UNorm, 1, 0}; break;
    case PF_LUM16: layout = {ComponentType::UNorm, 2, 0}; break;
    case PF_LUM16F: layout = {ComponentType::Float, 2, 0}; break;
    case PF_LUM32F: layout = {ComponentType::Float, 4, 0}; break;
    default: return {};
    }
    layout.componentCount = std::uint8_t(pixelFormatChannelCount(f));
    const Surfaces::PixelFormat sourceFormat = f;
    Texture2DDesc desc{surface.width(), surface.height(), (flags & RequestMipmaps) ? 1u : 0u,
                       (flags & RequestSrgb) && f == PF_RGBA8 ? NYLpp::PixelFormat(FormatSrgb8Alpha8)
                                                              : pixelFormatFromLayout(layout)};
    const TextureDesc full = TextureDesc::fromDesc2D(desc, usage);
    Texture texture(storage, full);
    texture.uploadWith([&](std::uint8_t* destination, std::uint64_t pitch) {
        SurfaceLayout target(surface.width(), surface.height(), sourceFormat);
        target.pitch = std::int64_t(pitch);
        Surface wrapped(destination, target);
        if (flags & RequestFlipVertically)
            wrapped.flipVertically();
        surface.convertInto(wrapped);
    });
    if (full.generateMips)
        texture.generateMips(0, ~0u);
    return texture;
}

std::shared_ptr<Texture> TexturesCache::lookup(std::uint64_t key, const std::function<Texture()>& load)
{
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.strong) {
        recent_.splice(recent_.begin(), recent_, it->second.position);
        return it->second.strong;
    }
    std::shared_ptr<Texture> texture = it != entries_.end() ? it->second.weak.lock() : nullptr;
    if (texture) {
        evictFor(it->second.size);
    } else {
        Texture made = load();
        // A load that gave nothing is not kept: the next request tries again.
        if (made.isEmpty())
            return std::make_shared<Texture>();
        texture = std::make_shared<Texture>(std::move(made));
        const std::uint64_t size = texture->desc2D().byteSize();
        evictFor(size);
        it = entries_.try_emplace(key).first;
        it->second.size = size;
        it->second.weak = texture;
    }
    Entry& entry = it->second;
    entry.strong = texture;
    current_ += entry.size;
    recent_.push_front(key);
    entry.position = recent_.begin();
    return texture;
}

void TexturesCache::evictFor(std::uint64_t bytes)
{
    while (!recent_.empty() && current_ + bytes > budget_) {
        Entry& entry = entries_.at(recent_.back());
        recent_.pop_back();
        current_ -= std::min(current_, entry.size);
        entry.strong.reset();
    }
}

void TexturesCache::setBudget(std::uint64_t bytes)
{
    budget_ = bytes;
    evictFor(0);
}

std::shared_ptr<Texture> TexturesCache::fromFile(const QString& path, std::uint32_t flags)
{
    std::uint64_t key = qHash(path, 0);
    hashCombine(key, flags);
    return lookup(key, [&] {
        ScopedContext scope;
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull())
            return Texture();
        return textureFromSurface(scope.storage(), qImageToImageBuffer(image), flags);
    });
}

std::shared_ptr<Texture> TexturesCache::fromSurface(const Surface& surface, std::uint64_t id, std::uint32_t flags)
{
    hashCombine(id, flags);
    return lookup(id, [&] {
        ScopedContext scope;
        return textureFromSurface(scope.storage(), surface.view(), flags);
    });
}

std::shared_ptr<Texture> TexturesCache::fromSurfaceProducer(const SurfaceProducer& producer, std::uint64_t id,
                                                            std::uint32_t flags)
{
    hashCombine(id, flags);
    return lookup(id, [&] {
        ScopedContext scope;
        return textureFromSurface(scope.storage(), producer(), flags);
    });
}

std::shared_ptr<Texture> TexturesCache::fromTextureProducer(const TextureProducer& producer, std::uint64_t key)
{
    return lookup(key, [&] {
        ScopedContext scope;
        return producer(scope.storage());
    });
}

TexturesCache& texturesCache()
{
    return ThreadLocalComponents::get<TexturesCache>();
}

void setTexturesCacheBudget(std::uint64_t bytes)
{
    texturesCache().setBudget(bytes);
}

std::shared_ptr<Texture> cachedTextureFromFile(const QString& path, std::uint32_t flags)
{
    return texturesCache().fromFile(path, flags);
}

std::shared_ptr<Texture> cachedTextureFromSurface(const Surface& surface, std::uint64_t id, std::uint32_t flags)
{
    return texturesCache().fromSurface(surface, id, flags);
}

std::shared_ptr<Texture> cachedTextureFromSurfaceProducer(const TexturesCache::SurfaceProducer& producer,
                                                          std::uint64_t id, std::uint32_t flags)
{
    return texturesCache().fromSurfaceProducer(producer, id, flags);
}

std::shared_ptr<Texture> cachedTexture(const TexturesCache::TextureProducer& producer, std::uint64_t key)
{
    return texturesCache().fromTextureProducer(producer, key);
}

} // namespace Zdk::NYLpp
