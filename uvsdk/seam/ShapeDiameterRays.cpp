#include "uvsdk/seam/ShapeDiameterRays.h"

#include "uvsdk/mesh/Face.h"
#include "uvsdk/seam/FaceScene.h"
#include "uvsdk/util/NumericCast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace seam::sdf {

std::vector<mesh::Point> coneDirections(std::uint32_t count, float coneAngle)
{
    std::vector<mesh::Point> directions;
    directions.reserve(count);
    const float c = std::cos(coneAngle * 0.5f);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Clamped: at 180 degrees the rounded cosine would push t past -1 and
        // asin to NaN.
        const float t = std::clamp(((float(i) + 0.5f) / float(count)) * c * 2.f - 1.f, -1.f, 1.f);
        const float beta = (float(i) / 1.618034f) * 6.2831855f;
        const float gamma = -std::asin(t);
        directions.emplace_back(std::cos(beta) * std::cos(gamma), std::sin(beta) * std::cos(gamma), std::sin(gamma));
    }
    return directions;
}

template <typename T>
std::vector<T> castFaceRays(std::span<const mesh::Face* const> faces, const mesh::raytracing::FaceScene& scene,
                            const std::vector<mesh::Point>& directions, float eps)
{
    std::vector<T> distances(faces.size() * directions.size(), std::numeric_limits<T>::quiet_NaN());
    auto out = distances.begin();
    for (const mesh::Face* face : faces) {
        const mesh::Point inward = -face->normal();
        const mesh::Point& origin = face->centroid();
        // A degenerate face has no inward side to measure from.
        if (!inward.allFinite() || !origin.allFinite() || inward.squaredNorm() < 0.5f) {
            out += std::ptrdiff_t(directions.size());
            continue;
        }
        mesh::Point b1, b2;
        mesh::FaceFrame::basisAround(inward, b1, b2);
        for (const mesh::Point& d : directions) {
            const mesh::Point world = d.x() * b1 + d.y() * b2 + d.z() * inward;
            // The ray tracer refuses non-finite rays.
            if (!world.allFinite()) {
                ++out;
                continue;
            }
            const float distance = scene.backFaceDistance(origin.data(), world.data(), eps);
            if (std::isfinite(distance))
                *out = T(distance);
            ++out;
        }
    }
    return distances;
}

template <typename T>
T median(std::vector<T>& values)
{
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    if (values.size() % 2 != 0)
        return *middle;
    return (*middle + *std::max_element(values.begin(), middle)) / T(2);
}

template <typename T>
T robustMeanDistance(std::vector<T>& distances, bool useStdDevWindow)
{
    const T m = T(distances.size());
    const T mean = std::accumulate(distances.begin(), distances.end(), T(0)) / m;
    if (!useStdDevWindow)
        return mean;
    T squares = 0;
    for (T x : distances)
        squares += (x - mean) * (x - mean);
    const T sigma = std::sqrt(squares / m);
    const T med = median(distances);
    T sum = 0;
    std::uint64_t count = 0;
    for (T x : distances)
        if (std::abs(med - x) <= sigma) {
            sum += x;
            ++count;
        }
    return sum / T(count);
}

template <typename T>
void computeFaceRayValues(std::span<const mesh::Face* const> faces, std::uint64_t begin, std::uint64_t end,
                          const mesh::raytracing::FaceScene& scene, const RayParameters& parameters,
                          std::vector<T>& values)
{
    const std::vector<mesh::Point> directions =
        coneDirections(utilities::toU32(parameters.raysPerFace), parameters.coneAngle);
    if (directions.empty())
        return;
    const std::vector<T> distances = castFaceRays<T>(faces.subspan(begin, end - begin), scene, directions, parameters.eps);
    std::vector<T> finite;
    finite.reserve(directions.size());
    for (std::uint64_t j = 0; begin + j < end; ++j) {
        finite.clear();
        for (std::size_t r = 0; r < directions.size(); ++r)
            if (const T d = distances[j * directions.size() + r]; std::isfinite(d))
                finite.push_back(d);
        if (!finite.empty())
            values[begin + j] = robustMeanDistance(finite, parameters.useStdDevWindow);
    }
}

#define SEAM_SDF_RAYS(T)                                                                                           \
    template std::vector<T> castFaceRays<T>(std::span<const mesh::Face* const>, const mesh::raytracing::FaceScene&, \
                                            const std::vector<mesh::Point>&, float);                                \
    template T median<T>(std::vector<T>&);                                                                          \
    template T robustMeanDistance<T>(std::vector<T>&, bool);                                                        \
    template void computeFaceRayValues<T>(std::span<const mesh::Face* const>, std::uint64_t, std::uint64_t,         \
                                          const mesh::raytracing::FaceScene&, const RayParameters&, std::vector<T>&);
SEAM_SDF_RAYS(float)
SEAM_SDF_RAYS(double)
#undef SEAM_SDF_RAYS

} // namespace seam::sdf
