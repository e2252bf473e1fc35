#include "uvsdk/seam/ShapeDiameterSmoothing.h"

#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/util/ThreadPool.h"

#include <cmath>
#include <limits>

namespace seam::sdf {

namespace {

// Below this spread a neighbourhood counts as uniform and keeps its value.
constexpr double kMinimumSpread = 1e-6;
constexpr std::uint64_t kMinimumRange = 512;

template <typename T>
T valueOf(const FaceIndexMap& map, const std::vector<T>& values, const mesh::Face* face)
{
    const std::int64_t k = map.localIndex(face);
    return k < 0 ? std::numeric_limits<T>::quiet_NaN() : values[std::size_t(k)];
}

// Passes read `values` and write `buffer`, then the two swap.
template <typename T, typename Pass>
void runPasses(std::uint64_t iterations, std::vector<T>& values, const RangeLoop& loop, const Pass& pass)
{
    std::vector<T> buffer(values.size(), T(0));
    for (std::uint64_t i = 0; i < iterations; ++i) {
        loop(values.size(), [&](std::uint64_t begin, std::uint64_t end) { pass(begin, end, buffer); });
        values.swap(buffer);
    }
}

} // namespace

FaceRingWalker::FaceRingWalker(const FaceIndexMap& map) : map_(&map), stamps_(map.nbFaces(), 0) {}

bool FaceRingWalker::visit(const mesh::Face* face)
{
    const std::int64_t k = map_->localIndex(face);
    if (k < 0 || stamps_[std::size_t(k)] == generation_)
        return false;
    stamps_[std::size_t(k)] = generation_;
    return true;
}

void FaceRingWalker::collect(const mesh::Face& centre, std::uint64_t rings, std::vector<FaceAtDepth>& neighbourhood)
{
    neighbourhood.clear();
    ++generation_;
    visit(&centre);
    queue_.emplace_back(&centre, 0);
    while (!queue_.empty()) {
        const auto [face, depth] = queue_.front();
        queue_.pop_front();
        neighbourhood.emplace_back(face, depth);
        if (depth + 1 > rings)
            continue;
        for (const mesh::Halfedge* h : *face)
            if (const mesh::Halfedge* o = h->opposite(); o && visit(o->face()))
                queue_.emplace_back(o->face(), depth + 1);
    }
}

template <typename T>
T neighbourSpread(const std::vector<FaceAtDepth>& neighbourhood, const FaceIndexMap& map, const std::vector<T>& values,
                  T centre)
{
    T sum = 0;
    std::uint64_t count = 0;
    for (const auto& [face, depth] : neighbourhood)
        if (const T v = valueOf(map, values, face); std::isfinite(v)) {
            sum += (v - centre) * (v - centre);
            ++count;
        }
    return std::sqrt(sum / T(count));
}

template <typename T>
void bilateralSmoothing(const SmoothingSettings& settings, const mesh::Mesh& chart, std::vector<T>& values,
                        const RangeLoop& loop)
{
    if (settings.rings == 0)
        return;
    const FaceIndexMap map(chart);
    const std::vector<mesh::Face*>& faces = chart.faces();
    const T sigma = T(float(settings.rings) * 0.5f);
    runPasses(settings.iterations, values, loop, [&](std::uint64_t begin, std::uint64_t end, std::vector<T>& buffer) {
        FaceRingWalker walker(map);
        std::vector<FaceAtDepth> neighbourhood;
        for (std::uint64_t k = begin; k < end; ++k) {
            const T c = values[k];
            walker.collect(*faces[k], settings.rings, neighbourhood);
            const T spread = neighbourSpread(neighbourhood, map, values, c);
            if (!(spread > T(kMinimumSpread))) {
                buffer[k] = c;
                continue;
            }
            T weighted = 0, weights = 0;
            for (const auto& [face, depth] : neighbourhood) {
                const T v = valueOf(map, values, face);
                if (!std::isfinite(v))
                    continue;
                const T spatial = T(float(depth)) / sigma;
                const T range = std::abs(v - c) / (T(1.5) * spread);
                const T w = std::exp(T(-0.5) * spatial * spatial) * std::exp(T(-0.5) * range * range);
                weighted += w * v;
                weights += w;
            }
            buffer[k] = weighted / weights;
        }
    });
}

template <typename T>
void ringAverageSmoothing(const SmoothingSettings& settings, const mesh::Mesh& chart, std::vector<T>& values,
                          const RangeLoop& loop)
{
    const FaceIndexMap map(chart);
    const std::vector<mesh::Face*>& faces = chart.faces();
    runPasses(settings.iterations, values, loop, [&](std::uint64_t begin, std::uint64_t end, std::vector<T>& buffer) {
        for (std::uint64_t k = begin; k < end; ++k) {
            T sum = 0;
            std::uint64_t count = 0;
            if (std::isfinite(values[k])) {
                sum = values[k];
                count = 1;
            }
            for (const mesh::Halfedge* h : *faces[k])
                if (const mesh::Halfedge* o = h->opposite())
                    if (const T v = valueOf(map, values, o->face()); std::isfinite(v)) {
                        sum += v;
                        ++count;
                    }
            buffer[k] = count > 0 ? sum / T(count) : std::numeric_limits<T>::quiet_NaN();
        }
    });
}

void runOnCaller(std::uint64_t n, const std::function<void(std::uint64_t, std::uint64_t)>& body)
{
    if (n > 0)
        body(0, n);
}

void runOnSeamerPool(std::uint64_t n, const std::function<void(std::uint64_t, std::uint64_t)>& body)
{
    utilities::thread::parallelFor(utilities::thread::ThreadPool::seamerInstance(), n, kMinimumRange,
                                   [&](std::uint64_t begin, std::uint64_t end, std::size_t) { body(begin, end); });
}

#define SEAM_SDF_SMOOTHING(T)                                                                                     \
    template T neighbourSpread<T>(const std::vector<FaceAtDepth>&, const FaceIndexMap&, const std::vector<T>&, T); \
    template void bilateralSmoothing<T>(const SmoothingSettings&, const mesh::Mesh&, std::vector<T>&,             \
                                        const RangeLoop&);                                                        \
    template void ringAverageSmoothing<T>(const SmoothingSettings&, const mesh::Mesh&, std::vector<T>&,           \
                                          const RangeLoop&);
SEAM_SDF_SMOOTHING(float)
SEAM_SDF_SMOOTHING(double)
#undef SEAM_SDF_SMOOTHING

} // namespace seam::sdf
