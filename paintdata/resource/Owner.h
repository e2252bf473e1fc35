#pragma once
// The one owning handle of a resource. Taking a resource installs its control
// block and registers it and its child resources; giving it up keeps new weak
// users out, waits for the current ones, unregisters the children and the
// resource, and deletes it.

#include "paintdata/resource/Ownable.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace Zdk {

namespace ResourceOwnership {
// Installs the block in the resource, records its "originUrl" property as
// meta data, and registers it and its child resources.
void adopt(AbstractResource* resource, const std::shared_ptr<OwnerBlock>& block);
// Unregisters the child resources and the resource, then deletes it; nothing
// when the resource was deleted some other way already.
void release(AbstractResource* resource, const std::shared_ptr<OwnerBlock>& block);
} // namespace ResourceOwnership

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
    // A hold of this very thread, or one that outlasts the wait, does not
    // block: the last hold then releases the resource.
    void reset()
    {
        if (!m_block)
            return;
        std::shared_ptr<OwnerBlock> block = std::move(m_block);
        ReleaseFunction release = std::exchange(m_release, nullptr);
        m_resource = nullptr;
        block->releaseWhenFree(std::move(release));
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
