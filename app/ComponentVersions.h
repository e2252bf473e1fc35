#pragma once
// The versions of the components listed in the about box: the material
// engine, the bakers and the automatic-unwrap library.
#include "app/VersionInfo.h"

#include <vector>

namespace Zdk {

// In the about box's order. A component whose library cannot be found is
// listed with an empty version.
std::vector<VersionInfo> componentVersions();

} // namespace Zdk
