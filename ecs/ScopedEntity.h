#pragma once

#include "ecs/Entity.h"

namespace ecs {

class Registry;

// Owns one entity of a registry: made by creating it, and destroying it
// (with all its components) when it goes. Move-only.
class ScopedEntity {
public:
    ScopedEntity() noexcept = default;
    explicit ScopedEntity(Registry& registry);
    ScopedEntity(ScopedEntity&& other) noexcept;
    ScopedEntity& operator=(ScopedEntity&& other) noexcept;
    ScopedEntity(const ScopedEntity&) = delete;
    ScopedEntity& operator=(const ScopedEntity&) = delete;
    ~ScopedEntity();

    Registry* registry() const noexcept { return registry_; }
    Entity entity() const noexcept { return entity_; }
    explicit operator bool() const noexcept { return registry_ != nullptr; }

    // Destroys the entity now; the handle becomes empty.
    void reset() noexcept;

private:
    Registry* registry_ = nullptr;
    Entity entity_ = null;
};

} // namespace ecs
