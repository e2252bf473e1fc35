#pragma once

#include "ecs/Entity.h"
#include "ecs/Signal.h"
#include "ecs/TypeName.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ecs {

class Registry;

// The entities of one component type, packed: a sparse table from entity
// index to a position in the packed arrays. Removal moves the last element
// into the hole, so iteration goes from the last element to the first and an
// entity may be removed while it is being visited.
class StorageBase {
public:
    StorageBase() = default;
    StorageBase(const StorageBase&) = delete;
    StorageBase& operator=(const StorageBase&) = delete;
    virtual ~StorageBase() = default;

    bool contains(Entity entity) const noexcept
    {
        const auto index = indexOf(entity);
        return index < sparse_.size() && sparse_[index] != 0 && packed_[sparse_[index] - 1] == entity;
    }

    std::size_t size() const noexcept { return packed_.size(); }
    bool empty() const noexcept { return packed_.empty(); }

    // In packed order; iteration visits them from the back.
    std::span<const Entity> entities() const noexcept { return packed_; }

    // The readable name of the component type.
    virtual const std::string& typeName() const = 0;

    // Removes the entity's component, telling the destroy listeners first;
    // nothing when the entity has none.
    virtual void remove(Registry& registry, Entity entity) = 0;

protected:
    std::size_t positionOf(Entity entity) const { return sparse_[indexOf(entity)] - 1; }

    void insertEntity(Entity entity)
    {
        const auto index = indexOf(entity);
        if (index >= sparse_.size())
            sparse_.resize(index + 1, 0);
        packed_.push_back(entity);
        sparse_[index] = static_cast<std::uint32_t>(packed_.size());
    }

    // Returns the position that was emptied and filled with the last element.
    std::size_t eraseEntity(Entity entity)
    {
        const auto position = positionOf(entity);
        const auto last = packed_.back();
        packed_[position] = last;
        sparse_[indexOf(last)] = static_cast<std::uint32_t>(position + 1);
        sparse_[indexOf(entity)] = 0;
        packed_.pop_back();
        return position;
    }

private:
    std::vector<std::uint32_t> sparse_; // position + 1, 0 for none
    std::vector<Entity> packed_;
};

template <class T>
class Storage final : public StorageBase {
public:
    using Listeners = Signal<Registry&, Entity>;

    const std::string& typeName() const override { return ecs::typeName<T>(); }

    T& get(Entity entity)
    {
        if (!contains(entity))
            throw std::out_of_range("entity " + std::to_string(toIntegral(entity)) + " has no component "
                                    + typeName());
        return components_[positionOf(entity)];
    }
    const T& get(Entity entity) const { return const_cast<Storage*>(this)->get(entity); }

    T* tryGet(Entity entity) noexcept { return contains(entity) ? &components_[positionOf(entity)] : nullptr; }
    const T* tryGet(Entity entity) const noexcept
    {
        return contains(entity) ? &components_[positionOf(entity)] : nullptr;
    }

    // The component of the last packed entity: the first one iteration visits.
    T* back() noexcept { return components_.empty() ? nullptr : &components_.back(); }

    // Visits (entity, component) from the last packed element to the first.
    template <class F>
    void each(F&& f)
    {
        for (auto position = size(); position > 0; position = std::min(position - 1, size())) {
            const auto entity = entities()[position - 1];
            f(entity, components_[position - 1]);
        }
    }

    Listeners& constructSignal() noexcept { return construct_; }
    Listeners& updateSignal() noexcept { return update_; }
    Listeners& destroySignal() noexcept { return destroy_; }

    // Raw operations; the registry wraps them with the checks and signals.
    template <class... A>
    void insert(Entity entity, A&&... args)
    {
        if constexpr (std::is_aggregate_v<T>)
            components_.push_back(T{std::forward<A>(args)...});
        else
            components_.emplace_back(std::forward<A>(args)...);
        try {
            insertEntity(entity);
        } catch (...) {
            components_.pop_back();
            throw;
        }
    }

    void remove(Registry& registry, Entity entity) override
    {
        if (!contains(entity))
            return;
        destroy_.publish(registry, entity);
        if (!contains(entity)) // a listener removed it already
            return;
        const auto position = eraseEntity(entity);
        if (position != components_.size() - 1)
            components_[position] = std::move(components_.back());
        components_.pop_back();
    }

private:
    std::vector<T> components_;
    Listeners construct_;
    Listeners update_;
    Listeners destroy_;
};

} // namespace ecs
