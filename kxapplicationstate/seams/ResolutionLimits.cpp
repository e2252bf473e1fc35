#include "kxapplicationstate/seams/ResolutionLimits.h"

namespace Zdk {

namespace {
MaterialResolutionLimits theLimits;
}

MaterialResolutionLimits materialResolutionLimits()
{
    return theLimits;
}

void setMaterialResolutionLimits(const MaterialResolutionLimits& limits)
{
    theLimits = limits;
}

} // namespace Zdk
