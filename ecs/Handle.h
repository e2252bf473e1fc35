#pragma once

#include <memory>
#include <utility>

namespace ecs {

// A component that designates an entity's object of type T (a renderable, a
// collision shape, an interactive object), held in one of three ways: not
// owned (a plain pointer), owned alone (deleted with the component or when
// the component is replaced) or shared. The pointer may designate a base
// part of a larger object. Move-only, since an owned object has one owner.
template <class T>
class Handle {
public:
    Handle() noexcept = default;
    explicit Handle(T* object) noexcept : object_(object) {}
    template <class U>
    explicit Handle(std::unique_ptr<U> object) noexcept : object_(object.get()), owned_(std::move(object))
    {
    }
    template <class U>
    explicit Handle(std::shared_ptr<U> object) noexcept : object_(object.get()), shared_(std::move(object))
    {
    }

    Handle(Handle&&) noexcept = default;
    Handle& operator=(Handle&&) noexcept = default;

    T* get() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    T* operator->() const noexcept { return object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

    bool owned() const noexcept { return owned_ != nullptr; }
    bool shared() const noexcept { return shared_ != nullptr; }

private:
    T* object_ = nullptr;
    std::unique_ptr<T> owned_;
    std::shared_ptr<T> shared_;
};

} // namespace ecs
