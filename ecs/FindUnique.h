#pragma once

#include "ecs/Registry.h"

namespace ecs {

// The registry's single value of type T: its context value when one is set,
// else the T component of the last entity in T's storage (the first one that
// iteration visits), else null. Makes T's empty storage on first use.
template <class T>
T* findUnique(Registry& registry)
{
    if (auto* value = registry.ctx().find<T>())
        return value;
    return registry.storage<T>().back();
}

} // namespace ecs
