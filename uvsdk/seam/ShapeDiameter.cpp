#include "uvsdk/seam/ShapeDiameter.h"

#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/seam/FaceScene.h"
#include "uvsdk/seam/ShapeDiameterRays.h"
#include "uvsdk/util/ThreadPool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

namespace seam::sdf {

namespace {

template <Execution execution>
void runLoop(std::uint64_t n, const std::function<void(std::uint64_t, std::uint64_t)>& body)
{
    if constexpr (execution == Execution::SeamerPool)
        runOnSeamerPool(n, body);
    else
        runOnCaller(n, body);
}

// A ray start just off the face, relative to the size of the whole mesh.
float rayStartOffset(const mesh::SourceMesh& source)
{
    const auto [low, high] = source.boundingBox();
    const float diagonal = (high - low).stableNorm();
    return std::isfinite(diagonal) ? 1e-10f * diagonal : 0.f;
}

} // namespace

template <typename T, Execution execution>
std::vector<T> rawShapeDiameter(const mesh::Mesh& chart, float coneAngle, std::uint64_t raysPerFace,
                                bool useStdDevWindow)
{
    std::vector<T> values(chart.nbFaces(), std::numeric_limits<T>::quiet_NaN());
    const std::span<const mesh::Face* const> faces(chart.faces().data(), chart.faces().size());
    const RayParameters parameters{coneAngle, raysPerFace, rayStartOffset(chart.sourceMeshData()), useStdDevWindow};
    // The scene lives only for the ray pass.
    const mesh::raytracing::FaceScene scene = mesh::raytracing::buildFaceScene(chart.sourceMeshData(), faces);
    runLoop<execution>(values.size(), [&](std::uint64_t begin, std::uint64_t end) {
        computeFaceRayValues(faces, begin, end, scene, parameters, values);
    });
    return values;
}

template <typename T, Execution execution, Smoothing smoothing>
ShapeDiameterResult<T> computeShapeDiameter(const mesh::Mesh& chart, float coneAngle, std::uint64_t raysPerFace,
                                            bool useStdDevWindow, T alpha, const SmoothingSettings* settings)
{
    std::vector<T> values = rawShapeDiameter<T, execution>(chart, coneAngle, raysPerFace, useStdDevWindow);
    const SmoothingSettings defaults;
    const SmoothingSettings& smoothingSettings = settings ? *settings : defaults;
    if constexpr (smoothing == Smoothing::Bilateral)
        bilateralSmoothing(smoothingSettings, chart, values, runLoop<execution>);
    else if constexpr (smoothing == Smoothing::RingAverage)
        ringAverageSmoothing(smoothingSettings, chart, values, runLoop<execution>);

    T low = std::numeric_limits<T>::infinity(), high = -std::numeric_limits<T>::infinity();
    std::mutex combine;
    runLoop<execution>(values.size(), [&](std::uint64_t begin, std::uint64_t end) {
        T rangeLow = std::numeric_limits<T>::infinity(), rangeHigh = -std::numeric_limits<T>::infinity();
        for (std::uint64_t k = begin; k < end; ++k)
            if (std::isfinite(values[k])) {
                rangeLow = std::min(rangeLow, values[k]);
                rangeHigh = std::max(rangeHigh, values[k]);
            }
        const std::lock_guard lock(combine);
        low = std::min(low, rangeLow);
        high = std::max(high, rangeHigh);
    });
    ShapeDiameterResult<T> result;
    if (!std::isfinite(low) || !std::isfinite(high))
        return result;

    const T span = high - low;
    const bool logarithmic = std::isfinite(alpha) && alpha > T(0);
    const T scale = logarithmic ? std::log(alpha + T(1)) : T(1);
    runLoop<execution>(values.size(), [&](std::uint64_t begin, std::uint64_t end) {
        for (std::uint64_t k = begin; k < end; ++k) {
            // A uniform chart has no place between extremes: all at the bottom.
            const T ratio = std::isfinite(values[k]) && span > T(0) ? (values[k] - low) / span : T(0);
            values[k] = logarithmic ? std::log(ratio * alpha + T(1)) / scale : ratio;
        }
    });
    result.status = 0;
    result.values = std::move(values);
    return result;
}

#define SEAM_SDF_COMPUTE(T, E, S)                                                                                   \
    template ShapeDiameterResult<T> computeShapeDiameter<T, E, S>(const mesh::Mesh&, float, std::uint64_t, bool, T, \
                                                                  const SmoothingSettings*);
#define SEAM_SDF_EXECUTION(T, E)                                                                                    \
    template std::vector<T> rawShapeDiameter<T, E>(const mesh::Mesh&, float, std::uint64_t, bool);                  \
    SEAM_SDF_COMPUTE(T, E, Smoothing::Bilateral)                                                                    \
    SEAM_SDF_COMPUTE(T, E, Smoothing::RingAverage)                                                                  \
    SEAM_SDF_COMPUTE(T, E, Smoothing::None)
SEAM_SDF_EXECUTION(float, Execution::SeamerPool)
SEAM_SDF_EXECUTION(float, Execution::CallingThread)
SEAM_SDF_EXECUTION(double, Execution::SeamerPool)
SEAM_SDF_EXECUTION(double, Execution::CallingThread)
#undef SEAM_SDF_EXECUTION
#undef SEAM_SDF_COMPUTE

} // namespace seam::sdf
