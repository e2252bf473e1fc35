#include "paintengine/surfaces/EngineKeyedGridCache.h"

#include "paintengine/surfaces/EngineSurfaceCache.h"

#include <algorithm>

namespace Zdk::PaintEngine {
namespace {

constexpr std::uint64_t m = 0xC6A4A7935BD1E995ull;

std::uint64_t mixStep(std::uint64_t h, std::uint64_t v)
{
    std::uint64_t k = v * m;
    k = (k ^ (k >> 47)) * m;
    return (h ^ k) * m + 0xE6546B64ull;
}

std::uint64_t descBytes(const EngineSurfaceDesc& desc)
{
    return std::uint64_t(std::max(desc.width, 0)) * std::uint64_t(std::max(desc.height, 0)) *
           NYLpp::bytesPerPixel(desc.format);
}

} // namespace

std::uint64_t EngineGridKey::hash() const
{
    std::uint64_t h = owner;
    h = mixStep(h, kind);
    for (std::int32_t p : parameters)
        h = mixStep(h, std::uint64_t(std::int64_t(p)));
    for (char c : text)
        h = mixStep(h, std::uint64_t(std::int64_t(static_cast<signed char>(c))));
    return h;
}

EngineKeyedGridCache::EntryRef::EntryRef(Entry* entry) : entry_(entry)
{
    if (entry_) {
        if (entry_->idleHook.is_linked())
            entry_->idleHook.unlink();
        ++entry_->uses;
    }
}

void EngineKeyedGridCache::EntryRef::reset()
{
    if (Entry* e = std::exchange(entry_, nullptr); e && --e->uses == 0)
        e->cache->becameIdle(*e);
}

EngineKeyedGridCache::~EngineKeyedGridCache()
{
    idle_.clear();
    entries_.clear();
}

EngineKeyedGridCache::EntryRef EngineKeyedGridCache::find(const EngineGridKey& key)
{
    const auto [first, last] = entries_.equal_range(key.hash());
    for (auto it = first; it != last; ++it) {
        if (it->second->key == key)
            return EntryRef(it->second.get());
    }
    return {};
}

EngineKeyedGridCache::EntryRef EngineKeyedGridCache::insert(std::int32_t mode, const EngineSurfaceDesc& desc,
                                                            const EngineGridKey& key)
{
    const std::uint64_t bytes = descBytes(desc);
    auto entry = std::make_unique<Entry>(*this, EngineSurfaceGrid(*surfaces_, mode, desc), key, bytes);
    EntryRef ref(entry.get());
    entries_.emplace(key.hash(), std::move(entry));
    bytes_ += bytes;
    trim();
    return ref;
}

EngineKeyedGridCache::EntryRef EngineKeyedGridCache::insertSurface(const EngineSurfaceRef& surface,
                                                                   const EngineGridKey& key)
{
    const auto size = surface->size();
    EntryRef ref = insert(EngineSurfaceGrid::Single, {size[0], size[1], (surface->desc().flags & 1) != 0,
                                                      surface->format()}, key);
    ref->grid.slot(0) = surface;
    return ref;
}

void EngineKeyedGridCache::ensureEntry(EntryRef& entry, const EngineSurfaceRef& surface, const EngineGridKey& key)
{
    if (!entry) {
        if (surface && surface->hasStorage()) {
            const auto size = surface->size();
            entry = insert(EngineSurfaceGrid::Single,
                           {size[0], size[1], (surface->desc().flags & 1) != 0, surface->format()}, key);
        } else {
            entry = insert(EngineSurfaceGrid::Descriptionless, {0, 0, false, 114}, key);
        }
    }
    entry->grid.slot(0) = surface;
}

void EngineKeyedGridCache::setBudget(std::uint64_t bytes)
{
    budget_ = bytes;
    trim();
}

void EngineKeyedGridCache::becameIdle(Entry& entry)
{
    idle_.push_back(entry);
}

void EngineKeyedGridCache::trim()
{
    while (!idle_.empty() && budget_ < bytes_) {
        Entry& oldest = idle_.front();
        idle_.pop_front();
        bytes_ -= std::min(bytes_, oldest.bytes);
        const auto [first, last] = entries_.equal_range(oldest.key.hash());
        for (auto it = first; it != last; ++it) {
            if (it->second.get() == &oldest) {
                entries_.erase(it);
                break;
            }
        }
    }
}

} // namespace Zdk::PaintEngine
