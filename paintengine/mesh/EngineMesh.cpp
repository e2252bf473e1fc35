#include "paintengine/mesh/EngineMesh.h"

#include "paintengine/surfaces/EngineReadbackQueue.h"

#include "gl/nylpp/PixelFormat.h"
#include "gl/nylpp/ThreadLocalStorage.h"
#include "meshimport/MeshCollection.h"
#include "meshimport/MeshUvTile.h"
#include "ondrax/packaged_task.h"

#include <QFutureSynchronizer>
#include <QtConcurrent/QtConcurrentRun>

#include <assimp/mesh.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <new>
#include <numeric>
#include <stdexcept>

namespace Zdk::PaintEngine {

template <class T>
AlignedArray<T>::AlignedArray(std::size_t count) : size_(count)
{
    if (count == 0)
        return;
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T) - 64)
        throw std::length_error("vector too long");
    const std::size_t bytes = (count * sizeof(T) + 63) / 64 * 64;
    data_ = static_cast<T*>(std::aligned_alloc(64, bytes));
    if (!data_)
        throw std::bad_alloc();
    std::memset(static_cast<void*>(data_), 0, bytes);
}

template <class T>
AlignedArray<T>::AlignedArray(AlignedArray&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

template <class T>
AlignedArray<T>& AlignedArray<T>::operator=(AlignedArray&& other) noexcept
{
    if (this != &other) {
        std::free(data_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

template <class T>
AlignedArray<T>::~AlignedArray()
{
    std::free(data_);
}

template class AlignedArray<EngineMeshTriangle>;
template class AlignedArray<EngineMeshVertex>;
template class AlignedArray<TriangleTexelRatios>;
template class AlignedArray<TriangleNeighbours>;
template class AlignedArray<TriangleUvBounds>;

namespace {

constexpr float floatMax = 3.4028235e38f;

float length(const float* a, const float* b, int n)
{
    float s = 0.f;
    for (int i = 0; i < n; ++i)
        s += (a[i] - b[i]) * (a[i] - b[i]);
    return s;
}

} // namespace

std::span<const NYLpp::VertexAttribute> EngineMesh::vertexAttributes()
{
    static const NYLpp::VertexAttribute table[] = {
        {0, 0, NYLpp::pixelFormatFromLayout({NYLpp::ComponentType::Float, 4, 3}), 0, 0},
        {5, 0, NYLpp::FormatRG32F, 12, 0},
        {1, 0, NYLpp::pixelFormatFromLayout({NYLpp::ComponentType::Float, 4, 3}), 20, 0},
        {2, 0, NYLpp::pixelFormatFromLayout({NYLpp::ComponentType::Float, 4, 3}), 32, 0},
        {3, 0, NYLpp::pixelFormatFromLayout({NYLpp::ComponentType::Float, 4, 3}), 44, 0},
    };
    return table;
}

EngineMesh::EngineMesh(NYLpp::ThreadLocalStorage& storage, const MeshCollection& source, bool useUvTiles,
                       const MeshBounds& bounds)
    : usesUvTiles(useUvTiles), neighbourWait_(std::make_shared<NeighbourWait>())
{
    const std::uint32_t triangleCount = source.faceTotal();
    const std::uint32_t vertexCount = source.vertexTotal();
    vertexBuffer = NYLpp::Buffer(storage, 0, std::max<std::uint64_t>(std::uint64_t(vertexCount) * stride, 4));
    elementBuffer = NYLpp::Buffer(storage, 0, std::max<std::uint64_t>(std::uint64_t(triangleCount) * 12, 4));
    const NYLpp::VertexBufferBinding binding[] = {{&vertexBuffer, 0, std::int32_t(stride), 0}};
    vertexInput.emplace(storage, vertexAttributes(), binding, &elementBuffer, 4);
    boundsMin = {floatMax, floatMax, floatMax};
    boundsMax = {-floatMax, -floatMax, -floatMax};
    triangles = AlignedArray<EngineMeshTriangle>(triangleCount);
    vertices = AlignedArray<EngineMeshVertex>(vertexCount);
    uvBounds = AlignedArray<TriangleUvBounds>(triangleCount);
    if (triangleCount)
        source.writeTriangleIndices(&triangles[0].v[0]);
    if (vertexCount)
        source.writeVertices(&vertices[0].position[0], 31, 0);

    // Runs of meshes in one UV tile.
    std::uint32_t offset = 0;
    for (const aiMesh* mesh : source.meshes()) {
        const UvTile tile = meshUvTile(*mesh);
        const std::array<std::int32_t, 2> uv{tile.u, tile.v};
        if (tileGroups.empty() || tileGroups.back().uv != uv)
            tileGroups.push_back({uv, offset, offset});
        offset += mesh->mNumFaces;
        tileGroups.back().end = offset;
    }

    QFutureSynchronizer<void> jobs;
    jobs.setCancelOnWait(false);
    jobs.addFuture(QtConcurrent::run([this] { computeTexelRatios(); }));
    if (bounds.valid) {
        boundsMin = bounds.min;
        boundsMax = bounds.max;
    } else {
        jobs.addFuture(QtConcurrent::run([this] { computeBounds(); }));
    }
    if (!useUvTiles) {
        jobs.addFuture(QtConcurrent::run([this, triangleCount] { computeUvBounds(0, triangleCount, 0, 0); }));
    } else {
        for (const TileGroup& g : tileGroups)
            jobs.addFuture(QtConcurrent::run([this, g] { computeUvBounds(g.first, g.end, g.uv[0], g.uv[1]); }));
    }
    neighbours = AlignedArray<TriangleNeighbours>(triangleCount);
    neighboursJob = ondrax::async(engineWorkerExecutor(), [this] { computeNeighbours(); });
    if (vertexCount)
        vertexBuffer.setData(vertices.data(), 0, std::uint64_t(vertexCount) * stride);
    if (triangleCount)
        elementBuffer.setData(triangles.data(), 0, std::uint64_t(triangleCount) * 12);
    // Every job is waited for before an error leaves: they use this object.
    std::exception_ptr error;
    for (QFuture<void> f : jobs.futures()) {
        try {
            f.waitForFinished();
        } catch (...) {
            if (!error)
                error = std::current_exception();
        }
    }
    if (error) {
        neighboursJob.wait();
        std::rethrow_exception(error);
    }
    const float ex = boundsMax[0] - boundsMin[0], ey = boundsMax[1] - boundsMin[1], ez = boundsMax[2] - boundsMin[2];
    const float m = 0.25f * std::max({ex, ey, ez});
    boundsVolume = std::max(ex, m) * std::max(ey, m) * std::max(ez, m);
}

EngineMesh::~EngineMesh()
{
    if (neighboursJob.valid())
        neighboursJob.wait();
}

const AlignedArray<TriangleNeighbours>& EngineMesh::neighbourArray()
{
    waitForNeighbours();
    return neighbours;
}

bool EngineMesh::neighboursReady() const
{
    return neighboursJob.valid() && neighboursJob.is_ready();
}

void EngineMesh::waitForNeighbours()
{
    if (neighboursJob.valid())
        neighboursJob.get();
}

float EngineMesh::maxTexelRatioOf(std::span<const std::uint32_t> list) const
{
    float m = 0.f;
    for (std::uint32_t t : list) {
        if (t < texelRatios.size())
            m = std::max(m, texelRatios[t].maxEdge);
    }
    return m;
}

std::pair<std::uint32_t, std::uint32_t> EngineMesh::tileTriangles(std::array<std::int32_t, 2> uv) const
{
    if (!usesUvTiles)
        return {0, triangleCount()};
    for (const TileGroup& g : tileGroups) {
        if (g.uv == uv)
            return {g.first, g.end};
    }
    return {0, 0};
}

void EngineMesh::computeTexelRatios()
{
    const std::uint32_t n = triangleCount();
    texelRatios = AlignedArray<TriangleTexelRatios>(n);
    float maxRatio = 0.f, minRatio = floatMax;
    double sum = 0.0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const EngineMeshTriangle& t = triangles[i];
        float r[3], c[3];
        for (int k = 0; k < 3; ++k) {
            const EngineMeshVertex& a = vertices[t.v[k]];
            const EngineMeshVertex& b = vertices[t.v[(k + 1) % 3]];
            const float l2 = length(a.position, b.position, 3);
            const float u = std::sqrt(length(a.uv, b.uv, 2));
            r[k] = l2 == 0.f ? u : u / std::sqrt(l2);
            c[k] = l2 == 0.f ? 1.f : r[k];
            minRatio = std::min(minRatio, r[k]);
            sum += r[k];
        }
        TriangleTexelRatios& out = texelRatios[i];
        out.corner[0] = (c[2] + c[0]) * 0.5f;
        out.corner[1] = (c[0] + c[1]) * 0.5f;
        out.corner[2] = (c[1] + c[2]) * 0.5f;
        out.maxEdge = std::max({r[0], r[1], r[2]});
        maxRatio = std::max(maxRatio, out.maxEdge);
    }
    maxTexelRatio = maxRatio;
    inverseMinTexelRatio = 1.f / minRatio;
    // A mesh without triangles has no mean: 0 rather than 0 / 0.
    meanTexelRatio = n ? float(sum / (3.0 * n)) : 0.f;
}

void EngineMesh::computeBounds()
{
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        for (int k = 0; k < 3; ++k) {
            boundsMin[k] = std::min(boundsMin[k], vertices[i].position[k]);
            boundsMax[k] = std::max(boundsMax[k], vertices[i].position[k]);
        }
    }
}

void EngineMesh::computeUvBounds(std::uint32_t first, std::uint32_t end, std::int32_t tileU, std::int32_t tileV)
{
    constexpr float s = 8192.f;
    const float roundUp = std::bit_cast<float>(0x3F7FFFF0u);
    for (std::uint32_t i = first; i < end && i < triangleCount(); ++i) {
        float minU = floatMax, minV = floatMax, maxU = -floatMax, maxV = -floatMax;
        for (std::uint32_t v : triangles[i].v) {
            minU = std::min(minU, vertices[v].uv[0]);
            maxU = std::max(maxU, vertices[v].uv[0]);
            minV = std::min(minV, vertices[v].uv[1]);
            maxV = std::max(maxV, vertices[v].uv[1]);
        }
        const auto fix = [&](float x) { return std::int32_t(std::clamp(x, 0.f, s)); };
        uvBounds[i] = {{fix(s * (minU - float(tileU))), fix(s * (minV - float(tileV))),
                        -fix(s * (maxU - float(tileU)) + roundUp), -fix(s * (maxV - float(tileV)) + roundUp)}};
    }
}

std::uint32_t EngineMesh::weldPositions(std::span<const EngineMeshVertex> vertices, std::vector<std::uint32_t>& groups)
{
    std::vector<std::uint32_t> order(vertices.size());
    std::iota(order.begin(), order.end(), 0u);
    const auto bits = [&](std::uint32_t v) {
        const float* p = vertices[v].position;
        return std::array<std::int32_t, 3>{std::bit_cast<std::int32_t>(p[2]), std::bit_cast<std::int32_t>(p[1]),
                                           std::bit_cast<std::int32_t>(p[0])};
    };
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return bits(a) < bits(b); });
    groups.assign(vertices.size(), 0);
    std::uint32_t count = 0;
    std::array<std::int32_t, 3> first{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto b = bits(order[i]);
        if (i == 0 || b != first) {
            first = b;
            ++count;
        }
        groups[order[i]] = count - 1;
    }
    return count;
}

void EngineMesh::computeNeighbours()
{
    std::vector<std::uint32_t> group;
    const std::uint32_t groupCount = weldPositions(vertices.span(), group);
    const std::uint32_t n = triangleCount();
    std::vector<std::uint32_t> counts(groupCount + 1, 0);
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t v : triangles[i].v)
            ++counts[group[v]];
    }
    std::vector<std::uint64_t> start(groupCount + 1, 0);
    for (std::uint32_t g = 0; g < groupCount; ++g)
        start[g + 1] = start[g] + counts[g];
    std::vector<std::uint64_t> cursor(start.begin(), start.end());
    struct HalfEdge {
        std::uint32_t target;
        std::uint32_t triangle;
    };
    std::vector<HalfEdge> edges(std::size_t(n) * 3);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t a = group[triangles[i].v[0]], b = group[triangles[i].v[1]], c = group[triangles[i].v[2]];
        edges[cursor[a]++] = {b, i};
        edges[cursor[b]++] = {c, i};
        edges[cursor[c]++] = {a, i};
    }
    // A triangle is never its own neighbour (degenerate triangles and
    // meshes welded into one point would find themselves).
    const auto find = [&](std::uint32_t from, std::uint32_t to, std::uint32_t self) -> std::int32_t {
        for (std::uint64_t k = start[from]; k < start[from + 1]; ++k) {
            if (edges[k].target == to && edges[k].triangle != self)
                return std::int32_t(edges[k].triangle);
        }
        return -1;
    };
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t a = group[triangles[i].v[0]], b = group[triangles[i].v[1]], c = group[triangles[i].v[2]];
        neighbours[i] = {{find(b, a, i), find(c, b, i), find(a, c, i)}};
    }
}

} // namespace Zdk::PaintEngine
