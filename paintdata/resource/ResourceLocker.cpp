#include "paintdata/resource/ResourceLocker.h"

#include "paintdata/resource/AbstractResource.h"

#include <memory>

namespace Zdk {

ResourceLocker::ResourceLocker(AbstractResource* resource) : ResourceLocker(ReadAndLoad{}, resource, false, -1) {}

ResourceLocker::ResourceLocker(ReadAndLoad, AbstractResource* resource, bool onlyIfLoaded, int timeoutMs)
{
    take(resource);
    lock(onlyIfLoaded, timeoutMs);
}

ResourceLocker::ResourceLocker(WriteAndLoad, AbstractResource* resource, bool onlyIfLoaded, int timeoutMs)
{
    take(resource);
    lockForWrite(onlyIfLoaded, timeoutMs);
}

ResourceLocker::ResourceLocker(TryRead, AbstractResource* resource, int timeoutMs)
{
    take(resource);
    tryLockForRead(timeoutMs);
}

ResourceLocker::ResourceLocker(TryWrite, AbstractResource* resource, int timeoutMs)
{
    take(resource);
    tryLockForWrite(timeoutMs);
}

ResourceLocker::ResourceLocker(ResourceLocker&& other) noexcept
{
    swap(other);
}

ResourceLocker& ResourceLocker::operator=(ResourceLocker&& other) noexcept
{
    ResourceLocker taken(std::move(other));
    swap(taken);
    return *this;
}

ResourceLocker::~ResourceLocker()
{
    unlock();
}

void ResourceLocker::swap(ResourceLocker& other) noexcept
{
    std::swap(m_held, other.m_held);
    std::swap(m_state, other.m_state);
}

void ResourceLocker::take(AbstractResource* resource)
{
    if (resource && resource->hasOwner())
        m_held = resource->selfReference().lock();
    else
        m_held = resource;
}

AbstractResource* ResourceLocker::resource() const
{
    if (const auto* plain = std::get_if<AbstractResource*>(&m_held))
        return *plain;
    return std::get<ResourceHold<AbstractResource>>(m_held).get();
}

bool ResourceLocker::tryLockForRead(int timeoutMs)
{
    AbstractResource* held = resource();
    if (isLocked() || !held || !held->tryLockForRead(timeoutMs))
        return false;
    m_state = ReadLocked;
    return true;
}

bool ResourceLocker::tryLockForWrite(int timeoutMs)
{
    AbstractResource* held = resource();
    if (isLocked() || !held || !held->tryLockForWrite(timeoutMs))
        return false;
    m_state = WriteLocked;
    return true;
}

void ResourceLocker::lock(bool onlyIfLoaded, int timeoutMs)
{
    AbstractResource* held = resource();
    if (isLocked() || !held)
        return;
    if (onlyIfLoaded && !held->isLoaded())
        return;
    if (!tryLockForRead(timeoutMs) || held->isLoaded())
        return;
    unlock();
    if (!tryLockForWrite(timeoutMs))
        return;
    held->load();
    // The pin keeps the memory manager away in the gap between the locks.
    held->pinLoaded();
    unlock();
    tryLockForRead(-1);
    held->unpinLoaded();
}

void ResourceLocker::lockForWrite(bool onlyIfLoaded, int timeoutMs)
{
    AbstractResource* held = resource();
    if (isLocked() || !held)
        return;
    if (onlyIfLoaded && !held->isLoaded())
        return;
    if (tryLockForWrite(timeoutMs) && !held->isLoaded())
        held->load();
}

bool ResourceLocker::relockForRead(int timeoutMs)
{
    AbstractResource* held = resource();
    if (m_state != WriteLocked || !held)
        return false;
    held->pinLoaded();
    unlock();
    const bool locked = tryLockForRead(timeoutMs);
    held->unpinLoaded();
    return locked;
}

bool ResourceLocker::relockForWrite(int timeoutMs)
{
    if (m_state != ReadLocked)
        return false;
    unlock();
    return tryLockForWrite(timeoutMs);
}

void ResourceLocker::unlock()
{
    AbstractResource* held = resource();
    if (isLocked() && held)
        held->unlock();
    m_state = Unlocked;
}

std::function<void()> ResourceLocker::release()
{
    AbstractResource* held = resource();
    if (!isLocked() || !held) {
        m_held = static_cast<AbstractResource*>(nullptr);
        m_state = Unlocked;
        return [] {};
    }
    std::function<void()> unlocker;
    if (auto* hold = std::get_if<ResourceHold<AbstractResource>>(&m_held)) {
        // The function keeps the hold, so the owner cannot delete the
        // resource before the lock is given back.
        auto kept = std::make_shared<ResourceHold<AbstractResource>>(std::move(*hold));
        unlocker = [kept] {
            if (AbstractResource* resource = kept->get())
                resource->unlock();
            kept->reset();
        };
    } else {
        unlocker = [held] { held->unlock(); };
    }
    m_held = static_cast<AbstractResource*>(nullptr);
    m_state = Unlocked;
    return unlocker;
}

} // namespace Zdk
