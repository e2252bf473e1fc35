#pragma once
// The owning handle of an object that other threads call through weak
// references. Destroying the owner marks the object expired and waits for the
// calls already in progress, so a weak user never calls a deleted object; the
// calls made under a weak use must therefore stay short.
#include <atomic>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <functional>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#else
#include <thread>
#endif

namespace Zdk::Previews {

// Shared by the owner and its weak users; freed by whichever drops it last.
struct WeakUseBlock {
    std::atomic<std::int32_t> references{1};
    std::atomic<std::int32_t> activeUses{0};
    std::atomic<bool> expired{false};
};

namespace Detail {

inline void pauseProcessor()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

inline void dropReference(WeakUseBlock* block) noexcept
{
    if (block != nullptr && block->references.fetch_sub(1) == 1)
        delete block;
}

} // namespace Detail

template <class T>
class OwnerWeakRef;

template <class T>
class Owner {
public:
    using ReleaseAction = std::function<void()>;

    Owner() noexcept = default;

    // Takes a newly created object; the release action deletes it as the
    // type it was created with, whatever base the owner is converted to.
    explicit Owner(T* object)
        : pointer_(object)
        , release_([object] { delete object; })
    {
        if (object == nullptr)
            return;
        try {
            block_ = new WeakUseBlock;
        } catch (...) {
            delete object;
            throw;
        }
    }

    template <class Derived>
        requires(!std::same_as<Derived, T> && std::convertible_to<Derived*, T*>)
    Owner(Owner<Derived>&& other) noexcept
        : pointer_(std::exchange(other.pointer_, nullptr))
        , block_(std::exchange(other.block_, nullptr))
        , release_(std::exchange(other.release_, nullptr))
    {
    }

    Owner(Owner&& other) noexcept
        : pointer_(std::exchange(other.pointer_, nullptr))
        , block_(std::exchange(other.block_, nullptr))
        , release_(std::exchange(other.release_, nullptr))
    {
    }

    Owner& operator=(Owner&& other) noexcept
    {
        if (this != &other) {
            reset();
            pointer_ = std::exchange(other.pointer_, nullptr);
            block_ = std::exchange(other.block_, nullptr);
            release_ = std::exchange(other.release_, nullptr);
        }
        return *this;
    }

    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

    ~Owner() { reset(); }

    // Expires the object, waits for the weak calls in progress, deletes it
    // and leaves the owner empty. Nothing happens on an owner without object.
    void reset() noexcept
    {
        if (block_ == nullptr)
            return;
        block_->expired.exchange(true);
        while (block_->activeUses.load() != 0)
            Detail::pauseProcessor();
        assert(release_ && "an owner with an object always has its release action");
        if (release_)
            release_();
        Detail::dropReference(std::exchange(block_, nullptr));
        pointer_ = nullptr;
        release_ = nullptr;
    }

    T* get() const noexcept { return pointer_; }
    T* operator->() const noexcept { return pointer_; }
    T& operator*() const noexcept { return *pointer_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }

    OwnerWeakRef<T> weak() const noexcept { return OwnerWeakRef<T>(pointer_, block_); }

private:
    template <class>
    friend class Owner;

    T* pointer_ = nullptr;
    WeakUseBlock* block_ = nullptr;
    ReleaseAction release_;
};

// A call in progress on the object of a weak reference: while it lives, the
// owner cannot delete the object. Empty when the object had already expired.
template <class T>
class OwnerUse {
public:
    OwnerUse(OwnerUse&& other) noexcept
        : pointer_(std::exchange(other.pointer_, nullptr))
        , block_(std::exchange(other.block_, nullptr))
    {
    }
    OwnerUse& operator=(OwnerUse&&) = delete;
    OwnerUse(const OwnerUse&) = delete;
    OwnerUse& operator=(const OwnerUse&) = delete;
    ~OwnerUse()
    {
        if (block_ != nullptr)
            block_->activeUses.fetch_sub(1);
    }

    T* get() const noexcept { return pointer_; }
    T* operator->() const noexcept { return pointer_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }

private:
    template <class>
    friend class OwnerWeakRef;

    OwnerUse(T* pointer, WeakUseBlock* block) noexcept
    {
        if (block == nullptr)
            return;
        block->activeUses.fetch_add(1);
        if (block->expired.load()) {
            block->activeUses.fetch_sub(1);
            return;
        }
        pointer_ = pointer;
        block_ = block;
    }

    T* pointer_ = nullptr;
    WeakUseBlock* block_ = nullptr;
};

// Keeps the control block, not the object: use() tells whether the object is
// still there and holds it for the length of one short call.
template <class T>
class OwnerWeakRef {
public:
    OwnerWeakRef() noexcept = default;
    OwnerWeakRef(const OwnerWeakRef& other) noexcept
        : pointer_(other.pointer_)
        , block_(other.block_)
    {
        if (block_ != nullptr)
            block_->references.fetch_add(1);
    }
    OwnerWeakRef(OwnerWeakRef&& other) noexcept
        : pointer_(std::exchange(other.pointer_, nullptr))
        , block_(std::exchange(other.block_, nullptr))
    {
    }
    OwnerWeakRef& operator=(OwnerWeakRef other) noexcept
    {
        std::swap(pointer_, other.pointer_);
        std::swap(block_, other.block_);
        return *this;
    }
    ~OwnerWeakRef() { Detail::dropReference(block_); }

    OwnerUse<T> use() const noexcept { return OwnerUse<T>(pointer_, block_); }
    bool expired() const noexcept { return block_ == nullptr || block_->expired.load(); }

private:
    friend class Owner<T>;

    OwnerWeakRef(T* pointer, WeakUseBlock* block) noexcept
        : pointer_(pointer)
        , block_(block)
    {
        if (block_ != nullptr)
            block_->references.fetch_add(1);
    }

    T* pointer_ = nullptr;
    WeakUseBlock* block_ = nullptr;
};

} // namespace Zdk::Previews
