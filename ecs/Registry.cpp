#include "ecs/Registry.h"

#include <string>

namespace ecs {

Registry::~Registry()
{
    // Components go first, latest storage first, while the registry is still
    // whole: a component's destructor may use it (a scoped entity destroying
    // its own entity). No listener is told.
    auto storages = std::move(storages_);
    auto order = std::move(creationOrder_);
    storages_.clear();
    creationOrder_.clear();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        storages[*it].reset();
}

Entity Registry::create()
{
    if (freeHead_ != entityIndexMask) {
        const auto index = freeHead_;
        const auto link = slots_[index];
        freeHead_ = indexOf(link);
        --freeCount_;
        slots_[index] = makeEntity(index, versionOf(link));
        return slots_[index];
    }
    // The last index is reserved: it marks the end of the free list and null.
    if (slots_.size() >= entityIndexMask)
        throw std::length_error("too many entities");
    const auto index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(makeEntity(index, 0));
    return slots_.back();
}

void Registry::destroy(Entity entity)
{
    requireValid(entity);
    for (auto it = creationOrder_.rbegin(); it != creationOrder_.rend(); ++it)
        storages_[*it]->remove(*this, entity);
    // A destroy listener may have destroyed the entity itself already.
    if (!valid(entity))
        return;
    const auto index = indexOf(entity);
    slots_[index] = makeEntity(freeHead_, versionOf(entity) + 1);
    freeHead_ = index;
    ++freeCount_;
}

bool Registry::valid(Entity entity) const noexcept
{
    const auto index = indexOf(entity);
    return index < slots_.size() && slots_[index] == entity;
}

void Registry::requireValid(Entity entity) const
{
    if (!valid(entity))
        throw std::invalid_argument("entity " + std::to_string(toIntegral(entity)) + " is not alive");
}

} // namespace ecs
