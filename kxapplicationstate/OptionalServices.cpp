#include "kxapplicationstate/OptionalServices.h"

#include <QCoreApplication>

#include <array>
#include <atomic>

namespace Zdk {

namespace {

std::array<std::atomic<bool>, kOptionalServiceCount> available{};

} // namespace

void setOptionalServiceAvailable(OptionalService service, bool isAvailable)
{
    available.at(std::size_t(service)) = isAvailable;
}

bool isOptionalServiceAvailable(OptionalService service)
{
    return available.at(std::size_t(service));
}

QString notAvailableInThisBuild()
{
    return QCoreApplication::translate("OptionalServices", "not available in this build");
}

} // namespace Zdk
