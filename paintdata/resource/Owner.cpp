#include "paintdata/resource/Owner.h"

#include "paintdata/resource/AbstractResource.h"
#include "paintdata/resource/ResourceMetaData.h"
#include "paintdata/resource/ResourcesManager_.h"
#include "zdkqt/DebugStreams.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace Zdk {

namespace {

// The blocks this thread holds, one entry per hold, so that an owner given
// up on the thread that holds its resource does not wait for itself.
thread_local std::vector<const OwnerBlock*> heldHere;

// How long giving a resource up waits for holders on other threads before it
// leaves the release to the last of them.
constexpr auto kReleaseWait = std::chrono::seconds(10);

void forgetHeldHere(const OwnerBlock* block)
{
    const auto it = std::find(heldHere.begin(), heldHere.end(), block);
    if (it != heldHere.end())
        heldHere.erase(it);
}

// Drops one hold; the last hold of an expired block runs its deferred release.
void releaseOneHold(OwnerBlock& block)
{
    if (block.holds.fetch_sub(1) != 1 || !block.expired.load())
        return;
    std::function<void()> release;
    {
        std::lock_guard lock(block.deferredMutex);
        release = std::exchange(block.deferredRelease, nullptr);
    }
    if (release)
        release();
}

} // namespace

bool OwnerBlock::acquireHold()
{
    holds.fetch_add(1);
    if (expired.load()) {
        releaseOneHold(*this);
        return false;
    }
    heldHere.push_back(this);
    return true;
}

void OwnerBlock::dropHold()
{
    forgetHeldHere(this);
    releaseOneHold(*this);
}

bool OwnerBlock::heldByCurrentThread() const
{
    return std::find(heldHere.begin(), heldHere.end(), this) != heldHere.end();
}

void OwnerBlock::releaseWhenFree(std::function<void()> release)
{
    expired.exchange(true);
    if (!heldByCurrentThread()) {
        const auto deadline = std::chrono::steady_clock::now() + kReleaseWait;
        for (int round = 0; holds.load() != 0 && std::chrono::steady_clock::now() < deadline; ++round) {
            if (round < 64)
                std::this_thread::yield();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    {
        std::lock_guard lock(deferredMutex);
        if (holds.load() != 0) {
            deferredRelease = std::move(release);
            return;
        }
    }
    if (release)
        release();
}

namespace ResourceOwnership {

void adopt(AbstractResource* resource, const std::shared_ptr<OwnerBlock>& block)
{
    resource->setOwnerBlock(block);
    const QVariant origin = resource->property("originUrl");
    if (origin.isValid())
        resource->setMetaData(MetaDataKeys::OriginUrl, origin);
    ResourcesManager_& manager = ResourcesManager_::instance();
    manager.registerResource(resource);
    for (AbstractResource* child : resource->childResources()) {
        // A child without an owner of its own lives and goes with its parent.
        if (!child->hasOwner())
            child->setOwnerBlock(block);
        manager.registerResource(child);
    }
}

void release(AbstractResource* resource, const std::shared_ptr<OwnerBlock>& block)
{
    if (block->destroyed.load())
        return;
    ResourcesManager_& manager = ResourcesManager_::instance();
    for (AbstractResource* child : resource->childResources())
        manager.unregisterResource(child);
    manager.unregisterResource(resource);
    delete resource;
}

} // namespace ResourceOwnership

} // namespace Zdk
