#pragma once
// The scoped lock through which every user reads or changes a resource's
// content: it takes the content lock for reading or writing, loads the
// resource when asked, and keeps an owned resource from going away while it
// holds it.

#include "paintdata/resource/Ownable.h"

#include <functional>
#include <variant>

namespace Zdk {

class AbstractResource;

class ResourceLocker
{
public:
    // Read lock, loading the resource first unless `onlyIfLoaded` (then an
    // unloaded resource stays unlocked).
    struct ReadAndLoad {};
    // Write lock, loading the resource unless `onlyIfLoaded`.
    struct WriteAndLoad {};
    // Plain locks that never load.
    struct TryRead {};
    struct TryWrite {};

    ResourceLocker() = default;
    // Reads and loads, waiting without limit.
    explicit ResourceLocker(AbstractResource* resource);
    ResourceLocker(ReadAndLoad, AbstractResource* resource, bool onlyIfLoaded, int timeoutMs = -1);
    ResourceLocker(WriteAndLoad, AbstractResource* resource, bool onlyIfLoaded, int timeoutMs = -1);
    ResourceLocker(TryRead, AbstractResource* resource, int timeoutMs);
    ResourceLocker(TryWrite, AbstractResource* resource, int timeoutMs);
    ResourceLocker(ResourceLocker&& other) noexcept;
    ResourceLocker& operator=(ResourceLocker&& other) noexcept;
    ResourceLocker(const ResourceLocker&) = delete;
    ResourceLocker& operator=(const ResourceLocker&) = delete;
    ~ResourceLocker();

    bool isLocked() const { return m_state != Unlocked; }
    AbstractResource* resource() const;

    bool tryLockForRead(int timeoutMs);
    bool tryLockForWrite(int timeoutMs);
    void lock(bool onlyIfLoaded, int timeoutMs = -1);
    void lockForWrite(bool onlyIfLoaded, int timeoutMs = -1);
    // From write to read; the resource stays pinned in the gap.
    bool relockForRead(int timeoutMs);
    // From read to write (never in place: the read lock is given up first).
    bool relockForWrite(int timeoutMs);
    void unlock();
    // Gives the lock to the returned function, which unlocks when called; the
    // locker ends unlocked and empty. The function keeps the resource held.
    std::function<void()> release();

    void swap(ResourceLocker& other) noexcept;

private:
    enum State : int { ReadLocked = 0, WriteLocked = 1, Unlocked = 2 };

    void take(AbstractResource* resource);

    std::variant<AbstractResource*, ResourceHold<AbstractResource>> m_held{static_cast<AbstractResource*>(nullptr)};
    int m_state = Unlocked;
};

} // namespace Zdk
