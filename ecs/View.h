#pragma once

#include "ecs/Entity.h"
#include "ecs/Storage.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <tuple>
#include <type_traits>

namespace ecs {

template <class... T>
struct TypeList {};

template <class... T>
struct ExcludeT {
    explicit constexpr ExcludeT() = default;
};
// Types the entities of a view must not have: registry.view<A, B>(exclude<C>).
template <class... T>
inline constexpr ExcludeT<T...> exclude{};

template <class Include, class Exclude>
class View;

// The entities that have every included component and none of the excluded
// ones. Iteration walks the smallest included storage from its last element
// to its first, so removing the entity being visited is safe; other changes
// during iteration may skip or repeat entities.
template <class... Include, class... Exclude>
class View<TypeList<Include...>, TypeList<Exclude...>> {
    static_assert(sizeof...(Include) > 0, "a view needs at least one component type");

public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Entity;
        using difference_type = std::ptrdiff_t;
        using pointer = const Entity*;
        using reference = Entity;

        iterator() = default;
        iterator(const View* view, std::size_t remaining) : view_(view), remaining_(remaining) { settle(); }

        Entity operator*() const { return view_->leading_->entities()[remaining_ - 1]; }
        iterator& operator++()
        {
            --remaining_;
            settle();
            return *this;
        }
        iterator operator++(int)
        {
            auto old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& other) const { return remaining_ == other.remaining_; }

    private:
        void settle()
        {
            if (!view_)
                return;
            remaining_ = std::min(remaining_, view_->leading_->size());
            while (remaining_ > 0 && !view_->contains(view_->leading_->entities()[remaining_ - 1]))
                --remaining_;
        }

        const View* view_ = nullptr;
        std::size_t remaining_ = 0;
    };

    View(Storage<Include>&... include, Storage<Exclude>&... excluded)
        : include_(&include...), exclude_(&excluded...)
    {
        leading_ = std::get<0>(include_);
        ((leading_ = include.size() < leading_->size() ? static_cast<const StorageBase*>(&include) : leading_), ...);
    }

    iterator begin() const { return iterator(this, leading_->size()); }
    iterator end() const { return iterator(this, 0); }

    bool contains(Entity entity) const
    {
        return (std::get<Storage<Include>*>(include_)->contains(entity) && ...)
               && !(std::get<Storage<Exclude>*>(exclude_)->contains(entity) || ...);
    }

    // An upper bound of the number of entities visited.
    std::size_t size_hint() const noexcept { return leading_->size(); }

    template <class T>
    T& get(Entity entity) const
    {
        return std::get<Storage<T>*>(include_)->get(entity);
    }
    template <class T1, class T2, class... Rest>
    std::tuple<T1&, T2&, Rest&...> get(Entity entity) const
    {
        return {get<T1>(entity), get<T2>(entity), get<Rest>(entity)...};
    }

    // f(entity, components...) or f(components...), for every entity.
    template <class F>
    void each(F&& f) const
    {
        for (auto entity : *this) {
            if constexpr (std::is_invocable_v<F&, Entity, Include&...>)
                f(entity, get<Include>(entity)...);
            else
                f(get<Include>(entity)...);
        }
    }

private:
    std::tuple<Storage<Include>*...> include_;
    std::tuple<Storage<Exclude>*...> exclude_;
    const StorageBase* leading_;
};

} // namespace ecs
