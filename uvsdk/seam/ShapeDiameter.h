#pragma once
// The shape diameter function of a chart: how thick the solid is behind each
// face, from rays cast into it, smoothed over neighbouring faces and
// normalised logarithmically to [0, 1]. The consistent mesh partitioning
// clusters these values to cut a chart into parts of like thickness.

#include "uvsdk/seam/ShapeDiameterSmoothing.h"

#include <cstdint>
#include <vector>

namespace mesh {
class Mesh;
}

namespace seam::sdf {

enum class Execution { SeamerPool, CallingThread };
enum class Smoothing { Bilateral, RingAverage, None };

template <typename T>
struct ShapeDiameterResult {
    std::int32_t status = 1; // 0 success, 1 no face received a finite value
    std::vector<T> values;   // chart face-list order; empty unless status is 0
};

// The raw per-face diameters (NaN for a face none of whose rays met the far
// side), before smoothing and normalisation.
template <typename T, Execution execution = Execution::SeamerPool>
std::vector<T> rawShapeDiameter(const mesh::Mesh& chart, float coneAngle, std::uint64_t raysPerFace,
                                bool useStdDevWindow);

// Normalised values: ln(alpha r + 1) / ln(alpha + 1) of the ratio r of each
// value's place between the smallest and the largest (faces without a value
// count as the smallest). A chart of one uniform thickness maps every face to
// 0; a non-positive or non-finite alpha normalises linearly (its limit at 0).
template <typename T, Execution execution = Execution::SeamerPool, Smoothing smoothing = Smoothing::Bilateral>
ShapeDiameterResult<T> computeShapeDiameter(const mesh::Mesh& chart, float coneAngle, std::uint64_t raysPerFace,
                                            bool useStdDevWindow, T alpha, const SmoothingSettings* settings);

} // namespace seam::sdf
