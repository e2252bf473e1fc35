#pragma once
// The components listed in the about box: the material engine, the bakers and
// the automatic-unwrap library, each with the versions it reports when it is
// part of the build and works, else by name only.
#include "app/VersionInfo.h"

#include <QStringList>

#include <vector>

namespace Zdk {

// The components present, in the about box's order.
std::vector<VersionInfo> componentVersions();
// The display names of the components this build lacks, in the same order.
QStringList absentComponents();

} // namespace Zdk
