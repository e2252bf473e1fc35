#pragma once
// A thread's stock of released 2D textures, kept under a byte budget and
// handed out again for equal descriptions so that only pixels need uploading.
// Fresh names come from a batch of 64 generated at once. The newest releases
// keep their contents; older ones move to size classes, where their contents
// are discarded and from which the oldest large textures are evicted.
#include "gl/base/GlTexture.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace Zdk {

class GlTexturePool {
public:
    static constexpr std::size_t slotCount = 512;
    static constexpr std::size_t classCount = 18;
    static constexpr std::size_t stockSize = 64;

    explicit GlTexturePool(std::uint64_t budget);
    ~GlTexturePool();
    GlTexturePool(const GlTexturePool&) = delete;
    GlTexturePool& operator=(const GlTexturePool&) = delete;

    // (name, reused): a reused name already has the description's storage.
    std::pair<std::uint32_t, bool> acquire(const GlTextureDesc& desc);
    void release(const GlTexture& texture);
    void setBudget(std::uint64_t budget);

    static std::size_t sizeClass(std::uint64_t bytes);

    std::uint64_t budget() const { return budget_; }
    std::uint64_t pooledBytes() const { return pooledBytes_; }
    std::uint64_t recentBytes() const { return recentBytes_; }
    std::size_t recentCount() const { return recent_.count; }
    std::size_t classSize(std::size_t sizeClass) const { return classes_[sizeClass].count; }
    std::size_t stockLeft() const { return stockCount_; }

private:
    struct Slot {
        std::int32_t prev = -1;
        std::int32_t next = -1;
        GlTexture texture;
        std::uint64_t bytes = 0;
        std::uint64_t tick = 0;
    };
    struct List {
        std::int32_t front = -1;
        std::int32_t back = -1;
        std::size_t count = 0;
    };

    void unlink(List& list, std::int32_t slot);
    void pushFront(List& list, std::int32_t slot);
    void pushBack(List& list, std::int32_t slot);
    std::int32_t find(const List& list, const GlTextureDesc& desc, std::uint64_t bytes) const;
    void age();
    void trim();
    void flushDeletions();
    void drain(List& list, std::uint64_t& counter);

    std::array<Slot, slotCount> slots_;
    List recent_;
    std::array<List, classCount> classes_;
    List free_;
    std::array<std::uint32_t, stockSize> stock_{};
    std::size_t stockCount_ = 0;
    std::vector<std::uint32_t> deletions_;
    std::uint64_t budget_ = 0;
    std::uint64_t pooledBytes_ = 0;
    std::uint64_t recentBytes_ = 0;
    std::uint64_t tick_ = 0;
};

} // namespace Zdk
