#include "paintdata/resource/MemoryManager.h"

#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/ResourceLocker.h"

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/sequenced_index.hpp>
#include <boost/multi_index_container.hpp>

#include <vector>

namespace Zdk {

namespace {

struct Entry
{
    const void* key;
    AbstractResource* resource;
    // The resource's recorded size when it was last touched, kept in the running total.
    std::uint64_t size;
};

using RecencyList = boost::multi_index_container<
    Entry, boost::multi_index::indexed_by<
               boost::multi_index::sequenced<>,
               boost::multi_index::hashed_unique<boost::multi_index::member<Entry, const void*, &Entry::key>>>>;

} // namespace

struct MemoryManager::Recency
{
    RecencyList list;
    // The sum of the entries' sizes, so that a load under the budget costs no pass over the list.
    std::uint64_t total = 0;
};

MemoryManager::MemoryManager(std::uint64_t budget) : m_recency(std::make_unique<Recency>()), m_budget(budget) {}

MemoryManager::~MemoryManager() = default;

std::uint64_t MemoryManager::memoryBudget() const
{
    std::lock_guard lock(m_listMutex);
    return m_budget;
}

std::size_t MemoryManager::trackedCount() const
{
    std::lock_guard lock(m_listMutex);
    return m_recency->list.size();
}

std::uint64_t MemoryManager::trackedBytes() const
{
    std::lock_guard lock(m_listMutex);
    return m_recency->total;
}

void MemoryManager::touchLocked(AbstractResource* resource)
{
    auto& byKey = m_recency->list.get<1>();
    const auto size = static_cast<std::uint64_t>(resource->memorySize());
    const auto found = byKey.find(static_cast<const void*>(resource));
    if (found == byKey.end()) {
        m_recency->list.push_front(Entry{resource, resource, size});
        m_recency->total += size;
        return;
    }
    if (found->size != size) {
        m_recency->total = m_recency->total - found->size + size;
        byKey.modify(found, [size](Entry& entry) { entry.size = size; });
    }
    const auto position = m_recency->list.project<0>(found);
    if (position != m_recency->list.begin())
        m_recency->list.relocate(m_recency->list.begin(), position);
}

void MemoryManager::eraseLocked(const void* resource)
{
    auto& byKey = m_recency->list.get<1>();
    const auto found = byKey.find(resource);
    if (found == byKey.end())
        return;
    m_recency->total -= found->size;
    byKey.erase(found);
}

void MemoryManager::onResourceLoaded(Zdk::WeakResourcePtr resource)
{
    if (resource.expired())
        return;
    std::unique_lock lock(m_listMutex);
    ResourceHold<AbstractResource> held = resource.lock();
    if (!held)
        return;
    touchLocked(held.get());
    held.reset();
    enforceBudget(lock);
}

void MemoryManager::onResourceTouched(Zdk::WeakResourcePtr resource)
{
    if (resource.expired())
        return;
    std::lock_guard lock(m_listMutex);
    ResourceHold<AbstractResource> held = resource.lock();
    if (held && held->isLoaded())
        touchLocked(held.get());
}

void MemoryManager::onResourceUnloaded(Zdk::WeakResourcePtr resource)
{
    if (resource.isNull())
        return;
    std::lock_guard lock(m_listMutex);
    eraseLocked(resource.address());
}

void MemoryManager::setMemoryBudget(std::uint64_t budget)
{
    std::unique_lock lock(m_listMutex);
    if (budget == m_budget)
        return;
    m_budget = budget;
    enforceBudget(lock);
}

void MemoryManager::removeResource(const void* resource)
{
    // The unload mutex first: the notifications of a running phase need the list mutex.
    std::lock_guard unloading(m_unloadMutex);
    std::lock_guard lock(m_listMutex);
    eraseLocked(resource);
}

void MemoryManager::enforceBudget(std::unique_lock<std::mutex>& listLock)
{
    const std::uint64_t total = m_recency->total;
    if (total <= m_budget)
        return;
    const std::uint64_t target = total - (m_budget * 4) / 5;

    std::vector<AbstractResource*> candidates;
    std::uint64_t gathered = 0;
    for (auto it = m_recency->list.rbegin(); it != m_recency->list.rend() && gathered < target; ++it) {
        if (it->resource->pinCount() != 0)
            continue;
        candidates.push_back(it->resource);
        gathered += it->size;
    }
    if (candidates.empty())
        return;

    std::lock_guard unloading(m_unloadMutex);
    listLock.unlock();
    for (AbstractResource* resource : candidates) {
        // Zero wait: a resource in use stays loaded until the next enforcement.
        ResourceLocker locker(ResourceLocker::WriteAndLoad{}, resource, true, 0);
        if (locker.isLocked())
            resource->unload();
    }
}

} // namespace Zdk
