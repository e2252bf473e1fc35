#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace ondrax {

template <class Signature>
class task;

// A move-only, type-erased callable. Small callables that move without
// throwing live inside the task; larger ones take one heap allocation, so
// moving a task never throws and never copies the callable.
template <class R, class... Args>
class task<R(Args...)> {
    struct storage {
        alignas(std::max_align_t) std::byte bytes[4 * sizeof(void*)];
    };

    struct operations {
        void (*destroy)(storage&) noexcept;
        void (*move)(storage& from, storage& to) noexcept;
        const std::type_info& (*type)() noexcept;
        void* (*target)(storage&) noexcept;
        const void* (*const_target)(const storage&) noexcept;
    };

    using invoker = R (*)(storage&, Args&&...);

    template <class F>
    static constexpr bool stored_inline = sizeof(F) <= sizeof(storage) && alignof(F) <= alignof(storage)
                                          && std::is_nothrow_move_constructible_v<F>;

    template <class F>
    struct inline_model {
        static F* get(storage& s) noexcept { return std::launder(reinterpret_cast<F*>(s.bytes)); }
        static const F* get(const storage& s) noexcept
        {
            return std::launder(reinterpret_cast<const F*>(s.bytes));
        }
        static void destroy(storage& s) noexcept { get(s)->~F(); }
        static void move(storage& from, storage& to) noexcept
        {
            ::new (static_cast<void*>(to.bytes)) F(std::move(*get(from)));
            destroy(from);
        }
        static constexpr operations table{
            &destroy, &move, []() noexcept -> const std::type_info& { return typeid(F); },
            [](storage& s) noexcept -> void* { return get(s); },
            [](const storage& s) noexcept -> const void* { return get(s); }};
        static R invoke(storage& s, Args&&... args)
        {
            return std::invoke(*get(s), std::forward<Args>(args)...);
        }
    };

    template <class F>
    struct heap_model {
        static F*& get(storage& s) noexcept { return *std::launder(reinterpret_cast<F**>(s.bytes)); }
        static F* get(const storage& s) noexcept
        {
            return *std::launder(reinterpret_cast<F* const*>(s.bytes));
        }
        static void destroy(storage& s) noexcept { delete get(s); }
        static void move(storage& from, storage& to) noexcept
        {
            ::new (static_cast<void*>(to.bytes)) F*(get(from));
            get(from) = nullptr;
        }
        static constexpr operations table{
            &destroy, &move, []() noexcept -> const std::type_info& { return typeid(F); },
            [](storage& s) noexcept -> void* { return get(s); },
            [](const storage& s) noexcept -> const void* { return get(s); }};
        static R invoke(storage& s, Args&&... args)
        {
            return std::invoke(*get(s), std::forward<Args>(args)...);
        }
    };

    static constexpr operations empty_table{
        [](storage&) noexcept {}, [](storage&, storage&) noexcept {},
        []() noexcept -> const std::type_info& { return typeid(void); },
        [](storage&) noexcept -> void* { return nullptr; },
        [](const storage&) noexcept -> const void* { return nullptr; }};

    static R empty_invoke(storage&, Args&&...) { throw std::bad_function_call(); }

public:
    task() noexcept = default;

    template <class F, class D = std::decay_t<F>>
        requires(!std::is_same_v<D, task> && std::is_invocable_r_v<R, D&, Args...>)
    task(F&& f) // NOLINT(google-explicit-constructor): tasks convert like std::function
    {
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (f == nullptr)
                return;
        }
        if constexpr (stored_inline<D>) {
            ::new (static_cast<void*>(storage_.bytes)) D(std::forward<F>(f));
            ops_ = &inline_model<D>::table;
            invoke_ = &inline_model<D>::invoke;
        } else {
            ::new (static_cast<void*>(storage_.bytes)) D*(new D(std::forward<F>(f)));
            ops_ = &heap_model<D>::table;
            invoke_ = &heap_model<D>::invoke;
        }
    }

    task(task&& other) noexcept : ops_(other.ops_), invoke_(other.invoke_)
    {
        ops_->move(other.storage_, storage_);
        other.ops_ = &empty_table;
        other.invoke_ = &empty_invoke;
    }

    task& operator=(task&& other) noexcept
    {
        if (this != &other) {
            reset();
            ops_ = other.ops_;
            invoke_ = other.invoke_;
            ops_->move(other.storage_, storage_);
            other.ops_ = &empty_table;
            other.invoke_ = &empty_invoke;
        }
        return *this;
    }

    task(const task&) = delete;
    task& operator=(const task&) = delete;

    ~task() { ops_->destroy(storage_); }

    // Destroys the callable (and what it captured) right away.
    void reset() noexcept
    {
        ops_->destroy(storage_);
        ops_ = &empty_table;
        invoke_ = &empty_invoke;
    }

    // Throws std::bad_function_call when empty.
    R operator()(Args... args) { return invoke_(storage_, std::forward<Args>(args)...); }

    bool empty() const noexcept { return ops_ == &empty_table; }
    explicit operator bool() const noexcept { return !empty(); }

    const std::type_info& target_type() const noexcept { return ops_->type(); }

    template <class T>
    T* target() noexcept
    {
        return target_type() == typeid(T) ? static_cast<T*>(ops_->target(storage_)) : nullptr;
    }

    template <class T>
    const T* target() const noexcept
    {
        return target_type() == typeid(T) ? static_cast<const T*>(ops_->const_target(storage_)) : nullptr;
    }

private:
    const operations* ops_ = &empty_table;
    invoker invoke_ = &empty_invoke;
    storage storage_;
};

} // namespace ondrax
