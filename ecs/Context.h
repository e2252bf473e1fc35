#pragma once

#include "ecs/TypeIndex.h"
#include "ecs/TypeName.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ecs {

// Registry-wide values, at most one per type (the scene's singletons: pools,
// engine states, the document handle). Move-only types are fine.
class Context {
public:
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The value of type T, made from args when there is none yet.
    template <class T, class... A>
    T& emplace(A&&... args)
    {
        if (auto* existing = find<T>())
            return *existing;
        auto holder = std::make_unique<Holder<T>>(std::forward<A>(args)...);
        auto& value = holder->value;
        values_.emplace(typeIndex<T>(), std::move(holder));
        return value;
    }

    // Stores value, replacing one that was there.
    template <class T>
    T& insert_or_assign(T value)
    {
        if (auto* existing = find<T>()) {
            *existing = std::move(value);
            return *existing;
        }
        return emplace<T>(std::move(value));
    }

    template <class T>
    bool erase()
    {
        return values_.erase(typeIndex<T>()) != 0;
    }

    template <class T>
    bool contains() const
    {
        return values_.contains(typeIndex<T>());
    }

    // Null when there is no value of type T.
    template <class T>
    T* find()
    {
        auto it = values_.find(typeIndex<T>());
        return it == values_.end() ? nullptr : &static_cast<Holder<T>&>(*it->second).value;
    }
    template <class T>
    const T* find() const
    {
        return const_cast<Context*>(this)->find<T>();
    }

    // Throws std::out_of_range when there is no value of type T.
    template <class T>
    T& get()
    {
        if (auto* value = find<T>())
            return *value;
        throw std::out_of_range("no context variable of type " + typeName<T>());
    }

    std::size_t size() const noexcept { return values_.size(); }

    // The readable type names of the values held, in no particular order.
    std::vector<std::string> typeNames() const
    {
        std::vector<std::string> names;
        for (const auto& [index, holder] : values_)
            names.push_back(holder->typeName());
        return names;
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
        virtual const std::string& typeName() const = 0;
    };
    template <class T>
    struct Holder final : HolderBase {
        template <class... A>
        explicit Holder(A&&... args) : value(make(std::forward<A>(args)...))
        {
        }
        template <class... A>
        static T make(A&&... args)
        {
            if constexpr (std::is_aggregate_v<T>)
                return T{std::forward<A>(args)...};
            else
                return T(std::forward<A>(args)...);
        }
        const std::string& typeName() const override { return ecs::typeName<T>(); }
        T value;
    };

    std::unordered_map<std::size_t, std::unique_ptr<HolderBase>> values_;
};

} // namespace ecs
