#pragma once

#include "ecs/Context.h"
#include "ecs/Entity.h"
#include "ecs/Signal.h"
#include "ecs/Storage.h"
#include "ecs/TypeIndex.h"
#include "ecs/View.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ecs {

// Entities, their components in one storage per component type, and the
// registry-wide context values. Not thread-safe: a registry belongs to one
// thread (the GUI thread for the scene).
//
// Misuse that would corrupt the registry throws instead: std::invalid_argument
// for an entity that is not alive, std::logic_error for emplacing a component
// an entity already has, std::out_of_range for reading or replacing one it
// lacks.
class Registry {
public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    virtual ~Registry();

    // A new entity; a released slot is reused first, with its newer version.
    Entity create();

    // Removes every component of the entity (destroy listeners run for each,
    // latest storage first), then releases its slot with the version advanced.
    void destroy(Entity entity);

    bool valid(Entity entity) const noexcept;

    // Living entities.
    std::size_t alive() const noexcept { return slots_.size() - freeCount_; }

    // Visits the living entities in slot order.
    template <class F>
    void each(F&& f) const
    {
        for (std::uint32_t index = 0; index < slots_.size(); ++index) {
            if (indexOf(slots_[index]) == index)
                f(slots_[index]);
        }
    }

    // The storage of a component type, created empty on first use.
    template <class T>
    Storage<T>& storage()
    {
        const auto index = typeIndex<T>();
        if (index >= storages_.size())
            storages_.resize(index + 1);
        auto& slot = storages_[index];
        if (!slot) {
            slot = std::make_unique<Storage<T>>();
            creationOrder_.push_back(index);
        }
        return static_cast<Storage<T>&>(*slot);
    }

    // Visits every storage made so far, in the order they were made.
    template <class F>
    void eachStorage(F&& f) const
    {
        for (auto index : creationOrder_)
            f(static_cast<const StorageBase&>(*storages_[index]));
    }

    template <class T, class... A>
    T& emplace(Entity entity, A&&... args)
    {
        requireValid(entity);
        auto& pool = storage<T>();
        if (pool.contains(entity))
            throw std::logic_error("entity " + std::to_string(toIntegral(entity)) + " already has a component "
                                   + pool.typeName());
        pool.insert(entity, std::forward<A>(args)...);
        pool.constructSignal().publish(*this, entity);
        return pool.get(entity);
    }

    // Replaces the component (update listeners run); throws when absent.
    template <class T, class... A>
    T& replace(Entity entity, A&&... args)
    {
        return patch<T>(entity, [&](T& component) { component = make<T>(std::forward<A>(args)...); });
    }

    // Changes the component in place (update listeners run); throws when absent.
    template <class T, class... F>
    T& patch(Entity entity, F&&... changes)
    {
        requireValid(entity);
        auto& pool = storage<T>();
        auto& component = pool.get(entity);
        (changes(component), ...);
        pool.updateSignal().publish(*this, entity);
        return pool.get(entity);
    }

    template <class T, class... A>
    T& emplace_or_replace(Entity entity, A&&... args)
    {
        requireValid(entity);
        if (storage<T>().contains(entity))
            return replace<T>(entity, std::forward<A>(args)...);
        return emplace<T>(entity, std::forward<A>(args)...);
    }

    // Removes the components the entity has (destroy listeners run first);
    // returns how many were removed.
    template <class... T>
    std::size_t remove(Entity entity)
    {
        requireValid(entity);
        std::size_t removed = 0;
        (
            [&] {
                auto& pool = storage<T>();
                if (pool.contains(entity)) {
                    pool.remove(*this, entity);
                    ++removed;
                }
            }(),
            ...);
        return removed;
    }

    // Like remove, but each component must be there.
    template <class... T>
    void erase(Entity entity)
    {
        requireValid(entity);
        (storage<T>().get(entity), ...);
        remove<T...>(entity);
    }

    template <class T>
    T& get(Entity entity)
    {
        return storage<T>().get(entity);
    }
    template <class T1, class T2, class... Rest>
    std::tuple<T1&, T2&, Rest&...> get(Entity entity)
    {
        return {get<T1>(entity), get<T2>(entity), get<Rest>(entity)...};
    }

    template <class T>
    T* try_get(Entity entity)
    {
        return storage<T>().tryGet(entity);
    }

    template <class... T>
    bool all_of(Entity entity)
    {
        return (storage<T>().contains(entity) && ...);
    }
    template <class... T>
    bool any_of(Entity entity)
    {
        return (storage<T>().contains(entity) || ...);
    }

    template <class... Include, class... Exclude>
    View<TypeList<Include...>, TypeList<Exclude...>> view(ExcludeT<Exclude...> = ExcludeT<Exclude...>{})
    {
        return View<TypeList<Include...>, TypeList<Exclude...>>(storage<Include>()..., storage<Exclude>()...);
    }

    // Listeners of component construction, replacement and removal; each is
    // called with the registry and the entity.
    template <class T>
    Sink<Registry&, Entity> on_construct()
    {
        return Sink<Registry&, Entity>(storage<T>().constructSignal());
    }
    template <class T>
    Sink<Registry&, Entity> on_update()
    {
        return Sink<Registry&, Entity>(storage<T>().updateSignal());
    }
    template <class T>
    Sink<Registry&, Entity> on_destroy()
    {
        return Sink<Registry&, Entity>(storage<T>().destroySignal());
    }

    Context& ctx() noexcept { return context_; }
    const Context& ctx() const noexcept { return context_; }

private:
    template <class T, class... A>
    static T make(A&&... args)
    {
        if constexpr (std::is_aggregate_v<T>)
            return T{std::forward<A>(args)...};
        else
            return T(std::forward<A>(args)...);
    }

    void requireValid(Entity entity) const;

    // Per slot: the living entity, or for a free slot the next free index and
    // the version the slot will be reused with.
    std::vector<Entity> slots_;
    std::uint32_t freeHead_ = entityIndexMask; // no free slot
    std::size_t freeCount_ = 0;
    std::vector<std::unique_ptr<StorageBase>> storages_; // by type index
    std::vector<std::size_t> creationOrder_;
    Context context_;
};

} // namespace ecs
