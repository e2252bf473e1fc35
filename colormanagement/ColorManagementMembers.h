#pragma once
// The seven default colour spaces, by their member name in the document's
// colour-management objects: one table for reading, writing and checking.
#include "colormanagement/ColorManagementWorkflow.h"

#include <array>
#include <utility>

namespace Zdk {

inline constexpr std::array<std::pair<const char*, QString ColorSpaceSettings::*>, 7> colorSpaceMembers{{
    {"colorSpaceBitmapInt8", &ColorSpaceSettings::colorSpaceBitmapInt8},
    {"colorSpaceBitmapInt16", &ColorSpaceSettings::colorSpaceBitmapInt16},
    {"colorSpaceBitmapFloat", &ColorSpaceSettings::colorSpaceBitmapFloat},
    {"colorSpaceProceduralSource", &ColorSpaceSettings::colorSpaceProceduralSource},
    {"colorSpaceExportInt8", &ColorSpaceSettings::colorSpaceExportInt8},
    {"colorSpaceExportInt16", &ColorSpaceSettings::colorSpaceExportInt16},
    {"colorSpaceExportFloat", &ColorSpaceSettings::colorSpaceExportFloat},
}};

} // namespace Zdk
