#pragma once
// The control block shared by a resource, its one owner and every weak
// reference to it, and the weak references themselves. A weak reference
// never keeps the resource alive; locking it yields a hold, and the owner
// gives the resource up only once no hold is left. The block outlives the
// resource so that a late weak user still reads that it expired.

#include <QMetaType>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace Zdk {

class AbstractResource;

struct OwnerBlock
{
    // Weak references that hold the resource now.
    std::atomic<int> holds{0};
    // Set when the owner starts giving the resource up: nobody can lock any more.
    std::atomic<bool> expired{false};
    // Set by the resource's destructor, so that an owner whose resource was
    // deleted some other way (its QObject parent) does not delete it again.
    std::atomic<bool> destroyed{false};

    // A release the owner could not run because the resource was still held
    // (by the owner's own thread, or beyond the wait); the last hold runs it.
    std::mutex deferredMutex;
    std::function<void()> deferredRelease;

    // Adds a hold unless the block expired.
    bool acquireHold();
    // Drops a hold; the last one runs a deferred release.
    void dropHold();
    // Whether the calling thread holds the resource through this block.
    bool heldByCurrentThread() const;
    // Runs the release once no hold is left: at once, after waiting for holds
    // of other threads, or later from the last hold when the calling thread
    // holds it itself or the wait ran out.
    void releaseWhenFree(std::function<void()> release);
};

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

    void reset() noexcept { drop(); }

private:
    template<class>
    friend class WeakRef;

    ResourceHold(T* resource, std::shared_ptr<OwnerBlock> block)
    {
        if (!resource || !block || !block->acquireHold())
            return;
        m_resource = resource;
        m_block = std::move(block);
    }

    void drop() noexcept
    {
        if (m_block)
            m_block->dropHold();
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

    // Empty once the owner has started giving the resource up.
    ResourceHold<T> lock() const { return ResourceHold<T>(m_resource, m_block); }
    bool expired() const noexcept { return !m_block || m_block->expired.load(); }
    bool isNull() const noexcept { return !m_block; }
    // Identity of the resource, never to be dereferenced without a hold.
    const T* address() const noexcept { return m_resource; }
    // Two references to one resource share its control block.
    bool operator==(const WeakRef& other) const noexcept { return m_block == other.m_block; }

private:
    template<class>
    friend class WeakRef;

    T* m_resource = nullptr;
    std::shared_ptr<OwnerBlock> m_block;
};

// The weak reference that resource signals carry across threads.
using WeakResourcePtr = WeakRef<AbstractResource>;

// The self-reference part of a resource: engaged once an owner took it.
template<class T>
class Ownable
{
public:
    // Throws std::bad_optional_access when no owner took the object.
    WeakRef<T> selfReference() const
    {
        return WeakRef<T>(const_cast<T*>(static_cast<const T*>(this)), m_block.value());
    }
    bool hasOwner() const noexcept { return m_block.has_value(); }

protected:
    ~Ownable()
    {
        if (m_block)
            (*m_block)->destroyed.store(true);
    }

    // The block, or null without owner.
    OwnerBlock* ownerBlock() const noexcept { return m_block ? m_block->get() : nullptr; }
    void setOwnerBlock(std::shared_ptr<OwnerBlock> block) { m_block = std::move(block); }

private:
    std::optional<std::shared_ptr<OwnerBlock>> m_block;
};

} // namespace Zdk

Q_DECLARE_METATYPE(Zdk::WeakResourcePtr)
