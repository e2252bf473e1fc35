#pragma once
// Keeps the memory of loaded resources within a budget: it tracks loaded
// resources from the most to the least recently used and, after a load or a
// change of budget, unloads the least recently used ones that nobody pins or
// holds locked, until the total is four fifths of the budget. It lives on
// the "Loading Thread" and learns of loads, unloads and uses through the
// resources' own signals.

#include "paintdata/resource/Ownable.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <mutex>

namespace Zdk {

class MemoryManager : public QObject
{
    Q_OBJECT

public:
    explicit MemoryManager(std::uint64_t budget);
    ~MemoryManager() override;

    std::uint64_t memoryBudget() const;
    // Enforces a budget that differs from the present one.
    void setMemoryBudget(std::uint64_t budget);
    // Forgets a resource being unregistered, once no unloading phase runs.
    void removeResource(const void* resource);

    // The tracked resources, most recently used first (for tests and tools).
    std::size_t trackedCount() const;
    std::uint64_t trackedBytes() const;

public slots:
    void onResourceLoaded(Zdk::WeakResourcePtr resource);
    void onResourceUnloaded(Zdk::WeakResourcePtr resource);
    void onResourceTouched(Zdk::WeakResourcePtr resource);

private:
    struct Recency;

    void touchLocked(AbstractResource* resource);
    void eraseLocked(const void* resource);
    void enforceBudget(std::unique_lock<std::mutex>& listLock);

    std::unique_ptr<Recency> m_recency;
    std::uint64_t m_budget;
    mutable std::mutex m_listMutex;
    std::mutex m_unloadMutex;
};

} // namespace Zdk
