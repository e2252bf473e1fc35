#pragma once
// The owning handle of a resource, and the weak references through which
// other code and other threads reach it without keeping it alive. Owning a
// resource registers it with the resources manager; giving it up waits until
// no weak user holds it, unregisters it and deletes it.

#include <atomic>
#include <type_traits>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include <QPointer>

namespace Zdk {

class AbstractResource;

// Shared by the owner, the resource and every weak reference: the block
// outlives the resource so that a late weak user still reads that it expired.
struct OwnerBlock
{
    std::atomic<int> holds{0};
    std::atomic<bool> expired{false};
    // Set by the resource's destructor, so that an owner whose resource was
    // deleted some other way (a QObject parent) does not delete it again.
    std::atomic<bool> destroyed{false};
};

namespace ResourceOwnership {
// Installs the block in the resource and registers it and its child resources.
void adopt(AbstractResource* resource, const std::shared_ptr<OwnerBlock>& block);
// Unregisters the child resources and the resource, then deletes it.
void release(AbstractResource* resource, const std::shared_ptr<OwnerBlock>& block);
} // namespace ResourceOwnership

template<class T>
class WeakRef;

// A resource held through a weak reference: while it lives, the owner cannot
// delete the resource. Empty when the resource was already given up.
template<class T>
class ResourceHold
{
public:
    ResourceHold() = default;
    ResourceHold(ResourceHold&& other) noexcept
        : m_resource(std::exchange(other.m_resource, nullptr)), m_block(std::move(other.m_block))
    {
    }
    ResourceHold& operator=(ResourceHold&& other) noexcept
    {
        if (this != &other) {
            drop();
            m_resource = std::exchange(other.m_resource, nullptr);
            m_block = std::move(other.m_block);
        }
        return *this;
    }
    ResourceHold(const ResourceHold&) = delete;
    ResourceHold& operator=(const ResourceHold&) = delete;
    ~ResourceHold() { drop(); }

    T* get() const noexcept { return m_resource; }
    T* operator->() const noexcept { return m_resource; }
    T& operator*() const noexcept { return *m_resource; }
    explicit operator bool() const noexcept { return m_resource != nullptr; }

private:
    friend class WeakRef<T>;

    ResourceHold(T* resource, std::shared_ptr<OwnerBlock> block)
    {
        if (!resource || !block)
            return;
        block->holds.fetch_add(1);
        if (block->expired.load()) {
            block->holds.fetch_sub(1);
            return;
        }
        m_resource = resource;
        m_block = std::move(block);
    }

    void drop() noexcept
    {
        if (m_block)
            m_block->holds.fetch_sub(1);
        m_block.reset();
        m_resource = nullptr;
    }

    T* m_resource = nullptr;
    std::shared_ptr<OwnerBlock> m_block;
};

// Sees whether the resource still exists without keeping it alive.
template<class T>
class WeakRef
{
public:
    WeakRef() = default;
    WeakRef(T* resource, std::shared_ptr<OwnerBlock> block) : m_resource(resource), m_block(std::move(block)) {}

    template<class Other>
        requires std::is_convertible_v<Other*, T*>
    WeakRef(const WeakRef<Other>& other) : m_resource(other.m_resource), m_block(other.m_block)
    {
    }

    // Fails (an empty hold) once the owner has started giving the resource up.
    ResourceHold<T> lock() const { return ResourceHold<T>(m_resource, m_block); }
    bool expired() const noexcept { return !m_block || m_block->expired.load(); }
    // Identity of the resource, not to be dereferenced without a hold.
    const T* address() const noexcept { return m_resource; }
    bool operator==(const WeakRef& other) const noexcept { return m_block == other.m_block; }

private:
    template<class>
    friend class WeakRef;

    T* m_resource = nullptr;
    std::shared_ptr<OwnerBlock> m_block;
};

// The move-only owner of one resource.
template<class T>
class Owner
{
public:
    using ReleaseFunction = std::function<void()>;

    Owner() noexcept = default;

    // Takes a newly created resource; a null pointer gives an empty owner.
    explicit Owner(T* resource)
    {
        if (!resource)
            return;
        AbstractResource* base = resource;
        auto block = std::make_shared<OwnerBlock>();
        m_release = [base, block] { ResourceOwnership::release(base, block); };
        m_resource = resource;
        m_block = std::move(block);
        ResourceOwnership::adopt(base, m_block);
    }

    template<class Derived>
        requires(!std::is_same_v<Derived, T> && std::is_convertible_v<Derived*, T*>)
    Owner(Owner<Derived>&& other) noexcept
        : m_resource(std::exchange(other.m_resource, nullptr)),
          m_block(std::move(other.m_block)),
          m_release(std::exchange(other.m_release, nullptr))
    {
    }

    Owner(Owner&& other) noexcept
        : m_resource(std::exchange(other.m_resource, nullptr)),
          m_block(std::move(other.m_block)),
          m_release(std::exchange(other.m_release, nullptr))
    {
    }

    Owner& operator=(Owner&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_resource = std::exchange(other.m_resource, nullptr);
            m_block = std::move(other.m_block);
            m_release = std::exchange(other.m_release, nullptr);
        }
        return *this;
    }

    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    ~Owner() { reset(); }

    // Keeps new weak users out, waits for the current ones, then releases.
    void reset()
    {
        if (!m_block)
            return;
        m_block->expired.exchange(true);
        while (m_block->holds.load() != 0)
            std::this_thread::yield();
        const ReleaseFunction release = std::exchange(m_release, nullptr);
        m_block.reset();
        m_resource = nullptr;
        release();
    }

    T* get() const noexcept { return m_resource; }
    T* operator->() const noexcept { return m_resource; }
    T& operator*() const noexcept { return *m_resource; }
    explicit operator bool() const noexcept { return m_resource != nullptr; }

    WeakRef<T> weakRef() const { return WeakRef<T>(m_resource, m_block); }
    // Becomes null when the resource is deleted.
    QPointer<T> pointer() const { return QPointer<T>(m_resource); }

private:
    template<class>
    friend class Owner;

    T* m_resource = nullptr;
    std::shared_ptr<OwnerBlock> m_block;
    ReleaseFunction m_release;
};

} // namespace Zdk
