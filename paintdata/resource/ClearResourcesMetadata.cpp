#include "paintdata/resource/ClearResourcesMetadata.h"

#include <atomic>

namespace Zdk {

namespace {

std::atomic<bool> clearMetadataRequested{false};

} // namespace

bool clearResourcesMetadataRequested()
{
    return clearMetadataRequested.load(std::memory_order_relaxed);
}

void setClearResourcesMetadataRequested(bool requested)
{
    clearMetadataRequested.store(requested, std::memory_order_relaxed);
}

} // namespace Zdk
