#include "paintdata/serializer/UpgradeResourceServices.h"

#include <atomic>

namespace Zdk {

namespace {
std::atomic<IUpgradeResourceServices*> installedServices{nullptr};
}

IUpgradeResourceServices* upgradeResourceServices()
{
    return installedServices.load(std::memory_order_acquire);
}

void setUpgradeResourceServices(IUpgradeResourceServices* services)
{
    installedServices.store(services, std::memory_order_release);
}

} // namespace Zdk
