#pragma once
// Surfaces derived from data that changes rarely (padding maps and mesh
// maps of a UV tile), filed under a key. Entries in use stay; idle entries
// stay until the bytes in use exceed the budget, oldest first.
#include "paintengine/surfaces/EngineSurfaceGrid.h"

#include <boost/intrusive/list.hpp>
#include <boost/noncopyable.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>

namespace Zdk::PaintEngine {

struct EngineGridKey {
    std::uint64_t owner = 0;
    std::uint64_t kind = 0; // hash of the key type's run-time type record
    std::array<std::int32_t, 4> parameters{};
    std::string text;

    template <class Tag>
    static std::uint64_t kindOf()
    {
        return typeid(Tag).hash_code();
    }
    std::uint64_t hash() const;
    bool operator==(const EngineGridKey&) const = default;
};

class EngineKeyedGridCache : boost::noncopyable {
public:
    class Entry;
    // Holds one use of an entry; the last use makes the entry idle.
    class EntryRef {
    public:
        EntryRef() = default;
        explicit EntryRef(Entry* entry);
        EntryRef(const EntryRef& other) : EntryRef(other.entry_) {}
        EntryRef(EntryRef&& other) noexcept : entry_(std::exchange(other.entry_, nullptr)) {}
        EntryRef& operator=(EntryRef other) noexcept
        {
            std::swap(entry_, other.entry_);
            return *this;
        }
        ~EntryRef() { reset(); }
        void reset();
        Entry* get() const { return entry_; }
        Entry* operator->() const { return entry_; }
        explicit operator bool() const { return entry_ != nullptr; }

    private:
        Entry* entry_ = nullptr;
    };

    class Entry : boost::noncopyable {
    public:
        Entry(EngineKeyedGridCache& cache, EngineSurfaceGrid grid, EngineGridKey key, std::uint64_t bytes)
            : grid(std::move(grid)), key(std::move(key)), bytes(bytes), cache(&cache)
        {
        }
        EngineSurfaceGrid grid;
        EngineGridKey key;
        std::uint64_t bytes;
        EngineKeyedGridCache* cache;
        std::int32_t uses = 0;
        boost::intrusive::list_member_hook<boost::intrusive::link_mode<boost::intrusive::auto_unlink>> idleHook;
    };

    EngineKeyedGridCache(EngineSurfaceCache& surfaces, std::uint64_t budget) : surfaces_(&surfaces), budget_(budget) {}
    ~EngineKeyedGridCache();

    EntryRef find(const EngineGridKey& key);
    EntryRef insert(std::int32_t mode, const EngineSurfaceDesc& desc, const EngineGridKey& key);
    // An entry of one surface, which slot 0 references.
    EntryRef insertSurface(const EngineSurfaceRef& surface, const EngineGridKey& key);
    // Makes sure the entry exists and holds the surface in slot 0.
    void ensureEntry(EntryRef& entry, const EngineSurfaceRef& surface, const EngineGridKey& key);
    void setBudget(std::uint64_t bytes);

    std::uint64_t bytesInUse() const { return bytes_; }
    std::size_t entryCount() const { return entries_.size(); }
    EngineSurfaceCache& surfaces() const { return *surfaces_; }

private:
    friend class EntryRef;
    void becameIdle(Entry& entry);
    void trim();

    using IdleList = boost::intrusive::list<
        Entry, boost::intrusive::member_hook<Entry, decltype(Entry::idleHook), &Entry::idleHook>,
        boost::intrusive::constant_time_size<false>>;

    EngineSurfaceCache* surfaces_;
    std::unordered_multimap<std::uint64_t, std::unique_ptr<Entry>> entries_;
    IdleList idle_;
    std::uint64_t budget_;
    std::uint64_t bytes_ = 0;
};

} // namespace Zdk::PaintEngine
