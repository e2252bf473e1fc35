#include "ecs/ScopedEntity.h"

#include "ecs/Registry.h"

#include <utility>

namespace ecs {

ScopedEntity::ScopedEntity(Registry& registry) : registry_(&registry), entity_(registry.create()) {}

ScopedEntity::ScopedEntity(ScopedEntity&& other) noexcept
    : registry_(std::exchange(other.registry_, nullptr)), entity_(std::exchange(other.entity_, null))
{
}

ScopedEntity& ScopedEntity::operator=(ScopedEntity&& other) noexcept
{
    if (this != &other) {
        reset();
        registry_ = std::exchange(other.registry_, nullptr);
        entity_ = std::exchange(other.entity_, null);
    }
    return *this;
}

ScopedEntity::~ScopedEntity() { reset(); }

void ScopedEntity::reset() noexcept
{
    auto* registry = std::exchange(registry_, nullptr);
    const auto entity = std::exchange(entity_, null);
    // Someone else may have destroyed the entity already.
    if (registry && registry->valid(entity)) {
        try {
            registry->destroy(entity);
        } catch (...) {
            // A destroy listener threw; the entity's remaining components stay.
        }
    }
}

} // namespace ecs
