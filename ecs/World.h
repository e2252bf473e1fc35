#pragma once

#include "ecs/Dispatcher.h"
#include "ecs/Registry.h"

namespace ecs {

// The scene world handed to every plug-in: the world is the entity registry
// itself, and it holds the application's event dispatcher.
class World : public Registry {
public:
    World() = default;

    Registry& registry() noexcept { return *this; }
    Dispatcher& dispatcher() noexcept { return dispatcher_; }

private:
    Dispatcher dispatcher_;
};

} // namespace ecs
