#pragma once
// The 2D transformation that leaves a UV placement as it is.

#include "paintdata/serializer/UpgradeRules.h"

namespace Zdk::PaintDataUpgrade {

inline DynamicValue neutralTransformation()
{
    return makeNode("Data2DTransformation", {{"translation", Float2{0, 0}},
                                             {"rotation", 0.0f},
                                             {"scale", Float2{1, 1}},
                                             {"GUIScaleRatioLocked", true}});
}

} // namespace Zdk::PaintDataUpgrade
