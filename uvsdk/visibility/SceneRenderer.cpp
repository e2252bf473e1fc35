#include "uvsdk/visibility/SceneRenderer.h"

#include "uvsdk/mesh/Circulators.h"
#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/util/ThreadPool.h"
#include "uvsdk/visibility/EmbreeScene.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace mesh::preprocess::vertices_visibility_backend {

namespace {

// Ranges below this size cost more to queue than their rays.
constexpr std::uint64_t kMinVerticesPerRange = 512;
constexpr std::uint64_t kVerticesPerChunk = 1024;

float stableNorm(const Eigen::Vector3f& v)
{
    return v.stableNorm();
}

} // namespace

// -- BaseSceneRenderer -------------------------------------------------------

BaseSceneRenderer::BaseSceneRenderer(std::span<const SourceMesh> meshes)
{
    std::size_t total = 0;
    for (const SourceMesh& mesh : meshes)
        total += mesh.nbVertices();
    vertices_.reserve(total);
    for (const SourceMesh& mesh : meshes)
        for (const Vertex& v : mesh.vertices())
            if (v.isValid())
                vertices_.push_back(&v);
    counters_.assign(vertices_.size(), 0);
}

BaseSceneRenderer::~BaseSceneRenderer() = default;

void BaseSceneRenderer::addView(const VisibilityCamera& camera)
{
    const std::vector<std::uint16_t> flags = renderVisibility(camera);
    for (std::size_t k = 0; k < counters_.size(); ++k)
        counters_[k] = static_cast<std::uint16_t>(counters_[k] + flags[k]);
    ++viewCount_;
}

void BaseSceneRenderer::writeVisibility(float* visibility) const
{
    if (viewCount_ == 0)
        return;
    const float views = static_cast<float>(viewCount_);
    for (std::size_t k = 0; k < counters_.size(); ++k)
        visibility[k] = static_cast<float>(counters_[k]) / views;
}

// -- CPUSceneRenderer --------------------------------------------------------

struct CPUSceneRenderer::State {
    std::unique_ptr<EmbreeScene> scene;
    std::vector<Eigen::Vector3f> normals;
    // The vertices' positions in renderer order: every view reads them all,
    // and a contiguous copy saves two dependent loads per vertex.
    std::vector<Eigen::Vector3f> positions;
};

CPUSceneRenderer::CPUSceneRenderer(std::span<const SourceMesh> meshes)
    : BaseSceneRenderer(meshes), state_(std::make_unique<State>())
{
    auto visibility = std::make_shared<SceneVisibility>(meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i)
        visibility->addTriangles(utilities::toU32(i), SceneVisibility::TriangleSet::Interval::right_open(
                                                          0u, meshes[i].nbTriangles()));
    state_->scene = std::make_unique<EmbreeScene>(meshes, std::move(visibility), HitFilter::AlongNormal);
    computeVertexNormals();
}

CPUSceneRenderer::~CPUSceneRenderer() = default;

const std::vector<Eigen::Vector3f>& CPUSceneRenderer::normals() const
{
    return state_->normals;
}

void CPUSceneRenderer::computeVertexNormals()
{
    state_->normals.assign(vertices_.size(), Eigen::Vector3f::Zero());
    state_->positions.assign(vertices_.size(), Eigen::Vector3f::Zero());
    utilities::thread::parallelFor(utilities::thread::ThreadPool::hardwareInstance(), vertices_.size(),
                                   kMinVerticesPerRange, [this](std::uint64_t begin, std::uint64_t end, std::size_t) {
                                       for (std::uint64_t k = begin; k < end; ++k) {
                                           state_->normals[k] = angleWeightedVertexNormal(*vertices_[k]);
                                           state_->positions[k] = *vertices_[k]->position();
                                       }
                                   });
}

std::vector<std::uint16_t> CPUSceneRenderer::renderVisibility(const VisibilityCamera& camera)
{
    std::vector<std::uint16_t> flags(vertices_.size(), 0);
    const Eigen::Vector3f eye = camera.position();
    const float epsilon = stableNorm(eye) * 1e-5f;
    const EmbreeScene& scene = *state_->scene;
    const std::vector<Eigen::Vector3f>& normals = state_->normals;
    const std::vector<Eigen::Vector3f>& positions = state_->positions;
    // Vertices facing the eye cluster in space, so equal vertex ranges carry
    // very unequal numbers of rays: every worker takes small chunks from a
    // shared counter until none is left.
    std::atomic<std::uint64_t> nextChunk{0};
    const std::uint64_t nbVertices = vertices_.size();
    auto& pool = utilities::thread::ThreadPool::hardwareInstance();
    const std::uint64_t nbWorkers = std::min<std::uint64_t>(pool.nbThreads() + 1,
                                                            (nbVertices + kMinVerticesPerRange - 1) / kMinVerticesPerRange);
    utilities::thread::parallelFor(pool, nbWorkers, 1, [&](std::uint64_t, std::uint64_t, std::size_t) {
        for (;;) {
            const std::uint64_t begin = nextChunk.fetch_add(kVerticesPerChunk, std::memory_order_relaxed);
            if (begin >= nbVertices)
                return;
            const std::uint64_t end = std::min(begin + kVerticesPerChunk, nbVertices);
            for (std::uint64_t k = begin; k < end; ++k) {
                const Eigen::Vector3f& p = positions[k];
                const Eigen::Vector3f toEye = eye - p;
                if (!(toEye.dot(normals[k]) > 0.f))
                    continue;
                const Eigen::Vector3f direction = toEye / toEye.norm();
                const Eigen::Vector3f origin = p + epsilon * direction;
                if (!scene.occluded(origin.data(), direction.data()))
                    flags[k] = 1;
            }
        }
    });
    return flags;
}

Eigen::Vector3f angleWeightedVertexNormal(const Vertex& vertex)
{
    Eigen::Vector3f sum = Eigen::Vector3f::Zero();
    const Halfedge* first = vertex.halfedge();
    const Halfedge* h = first;
    do {
        const Point& start = *h->sourceVertex()->position();
        const Eigen::Vector3f e1 = *h->vertex()->position() - start;
        const Eigen::Vector3f e2 = *h->prev()->sourceVertex()->position() - start;
        const float cosine = std::clamp(e1.dot(e2) / (e1.norm() * e2.norm()), -1.f, 1.f);
        const float angle = std::acos(cosine);
        // A collapsed corner has no angle; it must not poison the sum.
        if (std::isfinite(angle))
            sum += angle * h->face()->normal();
        h = h->prev()->opposite();
    } while (h && h != first);
    const float squared = sum.squaredNorm();
    if (squared > 0.f && std::isfinite(squared))
        return sum / std::sqrt(squared);
    return Eigen::Vector3f::Zero();
}

} // namespace mesh::preprocess::vertices_visibility_backend
