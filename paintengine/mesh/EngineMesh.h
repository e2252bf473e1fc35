#pragma once
// The paint engine's read-only copy of the project mesh: one triangle list
// and one interleaved vertex array, on the CPU for geometric queries and in
// two GPU buffers for the programs that rasterise the mesh into UV space,
// with per-triangle data computed by background jobs: texel ratios, UV
// bounds in units of the triangle's UV tile, the bounding box, and the
// neighbour across every edge (found through welded positions, so across UV
// seams). The constructor returns when every job but the neighbour job has
// finished; the neighbour job is waited for by whoever first needs it.
#include "gl/nylpp/Buffer.h"
#include "gl/nylpp/VertexInput.h"
#include "ondrax/future.h"

#include <boost/noncopyable.hpp>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

namespace Zdk {
class MeshCollection;
}
namespace Zdk::NYLpp {
class ThreadLocalStorage;
}

namespace Zdk::PaintEngine {

// 14 floats: position, UV set 0, normal, tangent, bitangent.
struct EngineMeshVertex {
    float position[3];
    float uv[2];
    float normal[3];
    float tangent[3];
    float bitangent[3];
};
static_assert(sizeof(EngineMeshVertex) == 56);

struct EngineMeshTriangle {
    std::uint32_t v[3];
};

struct TriangleTexelRatios {
    float corner[3];
    float maxEdge;
};

// x0, y0, -x1, -y1 in 1/8192 of the triangle's UV tile, clamped to 0..8192.
struct TriangleUvBounds {
    std::int32_t v[4];
};

struct TriangleNeighbours {
    std::int32_t across[3];
};

struct MeshBounds {
    bool valid = false;
    std::array<float, 3> min{};
    std::array<float, 3> max{};
};

// 64-byte aligned storage of the mesh's arrays.
template <class T>
class AlignedArray {
public:
    AlignedArray() = default;
    explicit AlignedArray(std::size_t count);
    AlignedArray(AlignedArray&& other) noexcept;
    AlignedArray& operator=(AlignedArray&& other) noexcept;
    ~AlignedArray();
    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    std::span<T> span() { return {data_, size_}; }
    std::span<const T> span() const { return {data_, size_}; }

private:
    T* data_ = nullptr;
    std::size_t size_ = 0;
};

class EngineMesh : boost::noncopyable {
public:
    static constexpr std::uint32_t stride = 56;
    // Texels of two floats per vertex in the vertex buffer.
    static constexpr std::uint32_t texelsPerVertex = 7;

    // `useUvTiles` computes the UV bounds per group of meshes in one UV tile
    // instead of against tile (0, 0).
    EngineMesh(NYLpp::ThreadLocalStorage& storage, const MeshCollection& source, bool useUvTiles,
               const MeshBounds& bounds = {});
    // Waits for the neighbour job first.
    ~EngineMesh();

    std::span<const EngineMeshTriangle> triangleSpan() const { return triangles.span(); }
    std::span<const EngineMeshVertex> vertexSpan() const { return vertices.span(); }
    std::uint32_t triangleCount() const { return std::uint32_t(triangles.size()); }
    static std::span<const NYLpp::VertexAttribute> vertexAttributes();
    // Blocks until the neighbour job has finished; rethrows its error.
    const AlignedArray<TriangleNeighbours>& neighbourArray();
    bool neighboursReady() const;
    void waitForNeighbours();
    float maxTexelRatioOf(std::span<const std::uint32_t> triangles) const;
    // The triangle range of the meshes whose UV tile is `uv` (the first run
    // of such meshes), or the whole mesh without UV tiles.
    std::pair<std::uint32_t, std::uint32_t> tileTriangles(std::array<std::int32_t, 2> uv) const;

    NYLpp::Buffer vertexBuffer;
    NYLpp::Buffer elementBuffer;
    std::optional<NYLpp::VertexInput> vertexInput;
    std::array<float, 3> boundsMin;
    std::array<float, 3> boundsMax;
    float boundsVolume = 0.f;
    AlignedArray<EngineMeshTriangle> triangles;
    AlignedArray<EngineMeshVertex> vertices;
    AlignedArray<TriangleTexelRatios> texelRatios;
    float maxTexelRatio = 0.f;
    float inverseMinTexelRatio = 0.f;
    float meanTexelRatio = 0.f;
    AlignedArray<TriangleNeighbours> neighbours;
    AlignedArray<TriangleUvBounds> uvBounds;
    ondrax::future<void> neighboursJob;

    // Runs of meshes by UV tile: (u, v, first triangle, end triangle).
    struct TileGroup {
        std::array<std::int32_t, 2> uv;
        std::uint32_t first;
        std::uint32_t end;
    };
    std::vector<TileGroup> tileGroups;
    bool usesUvTiles;

    // The per-triangle computations, exposed for their tests.
    void computeTexelRatios();
    void computeBounds();
    void computeUvBounds(std::uint32_t first, std::uint32_t end, std::int32_t tileU, std::int32_t tileV);
    void computeNeighbours();
    static std::uint32_t weldPositions(std::span<const EngineMeshVertex> vertices, std::vector<std::uint32_t>& groups);

private:
    struct NeighbourWait {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
    };
    std::shared_ptr<NeighbourWait> neighbourWait_;
};

} // namespace Zdk::PaintEngine
