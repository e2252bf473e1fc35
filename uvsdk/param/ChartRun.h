#pragma once
// The run-and-write-back convention of the chart entry points: run the
// parameterizer into a fresh UV array, scale the result to the chart's share
// of the scene's surface and store it in the chart's vertices. Nothing is
// written unless every value is finite and the layout covers a positive area.

#include "uvsdk/param/Parameterizer.h"

#include <cstdint>

namespace mesh {
class Mesh;
}

namespace parameterize {

enum RunStatus : std::int32_t {
    RunSucceeded = 0,
    RunFailed = -2, // the parameterizer failed, or its layout cannot be scaled
};

// The chart's 3D area over the total area of the scene's input meshes; NaN
// when the chart belongs to no scene.
double targetAreaOf(const mesh::Mesh& chart);

// True when all 2n values are finite and the layout's UV area is positive.
bool isUsableLayout(const mesh::Mesh& chart, const double* uvs);

// Scales to the target area and stores; false (chart untouched) when the
// target or the scaled layout is not usable.
bool scaleAndStore(mesh::Mesh& chart, double targetArea, double* uvs);

// Whether a layout has collapsed into a few stretched regions: more than
// 0.1% of its triangles hold a share of the UV area more than a hundred
// times above or below their share of the 3D area (or it covers no area).
bool isCollapsedLayout(const mesh::Mesh& chart, const double* uvs);
bool isCollapsedLayout(const mesh::Mesh& chart, const float* uvs);

std::int32_t runAndWriteBack(mesh::Mesh& chart, Parameterizer<double, 64, 0>& parameterizer);

} // namespace parameterize
