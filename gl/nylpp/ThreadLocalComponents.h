#pragma once
// Lazily created per-thread objects hung on the calling thread's GL storage
// without the storage knowing their types. Each component type has one
// process-wide slot index; a thread's component lives as long as its storage.
#include "gl/nylpp/ThreadLocalStorage.h"

#include <cstdint>
#include <memory>

namespace Zdk::NYLpp::ThreadLocalComponents {

std::uint64_t nextComponentIndex();

template <class T>
struct Component : ComponentBase {
    T value;
    static inline const std::uint64_t index = nextComponentIndex();
};

// The calling thread's T, created on first use (with the thread's storage).
template <class T>
T& get()
{
    auto& componentSlots = currentThreadStorage()->components;
    const std::uint64_t index = Component<T>::index;
    if (componentSlots.size() <= index)
        componentSlots.resize(index + 1);
    if (!componentSlots[index])
        componentSlots[index] = std::make_unique<Component<T>>();
    return static_cast<Component<T>&>(*componentSlots[index]).value;
}

} // namespace Zdk::NYLpp::ThreadLocalComponents
