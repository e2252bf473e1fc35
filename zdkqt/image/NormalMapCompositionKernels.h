#pragma once
// The two builds of the normal-map composition and what they share.
#include "zdkqt/surfaces/Surface.h"

namespace Zdk::NormalMapKernels {

enum class Build { Automatic, Sse2, Sse41 };

// Inputs are PF_RGBA32F views of the output's size, or empty.
struct Inputs {
    Surfaces::Surface base;
    Surfaces::Surface heightNormals;
    Surfaces::Surface detail;
    float baseFlip = 1.0f;
    float outputFlip = 1.0f;
};

void composeSse2(const Inputs& inputs, Surfaces::Surface& output);
void composeSse41(const Inputs& inputs, Surfaces::Surface& output);

Surfaces::Surface combineNormalMapsWith(Build build, const Surfaces::Surface& base,
                                        const Surfaces::Surface& heightNormals, const Surfaces::Surface& detail,
                                        bool flipBase, bool flipOutput);

} // namespace Zdk::NormalMapKernels
