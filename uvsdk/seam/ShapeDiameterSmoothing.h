#pragma once
// Smoothing of per-face shape diameters over neighbouring faces: a bilateral
// filter over the faces within a number of edge steps (near faces with like
// values count most, so borders between thick and thin parts stay sharp), or
// a plain one-ring average. Values are in chart face-list order; NaN means
// no value.

#include "uvsdk/seam/FaceIndexMap.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <vector>

namespace mesh {
class Face;
class Mesh;
} // namespace mesh

namespace seam::sdf {

struct SmoothingSettings {
    std::uint64_t iterations = 2;
    std::uint64_t rings = 3;
};

using FaceAtDepth = std::pair<const mesh::Face*, std::uint64_t>;

// Breadth-first search across interior edges; generation stamps spare
// clearing the marks between searches.
class FaceRingWalker {
public:
    explicit FaceRingWalker(const FaceIndexMap& map);
    // `centre` first, then every face within `rings` edge steps, once each,
    // at its smallest depth, in breadth-first order.
    void collect(const mesh::Face& centre, std::uint64_t rings, std::vector<FaceAtDepth>& neighbourhood);

private:
    bool visit(const mesh::Face* face);

    const FaceIndexMap* map_;
    std::uint64_t generation_ = 0;
    std::vector<std::uint64_t> stamps_;
    std::deque<FaceAtDepth> queue_;
};

// Runs body(begin, end) over ranges of [0, n); the smoothing passes and the
// shape diameter loops share it, on the seamers' pool or on the caller.
using RangeLoop = std::function<void(std::uint64_t n, const std::function<void(std::uint64_t, std::uint64_t)>&)>;

// The root mean square of (v - centre) over the finite values; NaN when there
// is none or the centre is not finite.
template <typename T>
T neighbourSpread(const std::vector<FaceAtDepth>& neighbourhood, const FaceIndexMap& map, const std::vector<T>& values,
                  T centre);

template <typename T>
void bilateralSmoothing(const SmoothingSettings& settings, const mesh::Mesh& chart, std::vector<T>& values,
                        const RangeLoop& loop);
// Reads only `iterations`.
template <typename T>
void ringAverageSmoothing(const SmoothingSettings& settings, const mesh::Mesh& chart, std::vector<T>& values,
                          const RangeLoop& loop);

// The loop on the calling thread, one range.
void runOnCaller(std::uint64_t n, const std::function<void(std::uint64_t, std::uint64_t)>& body);
// The loop on the seamers' worker pool, in ranges of at least 512 items.
void runOnSeamerPool(std::uint64_t n, const std::function<void(std::uint64_t, std::uint64_t)>& body);

} // namespace seam::sdf
