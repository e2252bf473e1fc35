// Rays per second of the UV library's per-view vertex visibility (the ray
// scene with its side filter, the facing test and the worker pool) on a mesh
// of about one million triangles, against a plain Embree occlusion loop over
// exactly the same rays on the same pool with the same chunked scheduling, in
// the same run.

#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/util/RayRecords.h"
#include "uvsdk/util/ThreadPool.h"
#include "uvsdk/visibility/VisibilityCamera.h"
#include "uvsdk/visibility/SceneRenderer.h"
#include "uvsdk/visibility/VerticesVisibility.h"

#include <benchmark/benchmark.h>
#include <embree3/rtcore.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace mesh::preprocess::vertices_visibility_backend;

constexpr std::uint32_t kViews = 8;

// A bumpy torus of 1000 x 501 quads split in two: 1 002 000 triangles, with
// enough self-occlusion that many rays hit something.
struct Scene {
    std::vector<float> positions;
    std::vector<std::uint32_t> indices;
    std::vector<plessa_face_descriptor> faces;
    plessa_mesh_descriptor descriptor{};
    mesh::SourceMesh mesh;
    std::unique_ptr<CPUSceneRenderer> renderer;
    // Per view, the rays the renderer casts: origin and direction.
    std::vector<std::vector<float>> rays;

    Scene()
    {
        constexpr std::uint32_t n = 1000, m = 501;
        for (std::uint32_t i = 0; i < n; ++i)
            for (std::uint32_t j = 0; j < m; ++j) {
                const float u = 6.2831853f * float(i) / float(n), v = 6.2831853f * float(j) / float(m);
                const float r = 1.f + 0.15f * std::sin(7.f * u) * std::cos(5.f * v);
                positions.insert(positions.end(), {(2.f + r * std::cos(v)) * std::cos(u),
                                                   (2.f + r * std::cos(v)) * std::sin(u), r * std::sin(v)});
            }
        for (std::uint32_t i = 0; i < n; ++i)
            for (std::uint32_t j = 0; j < m; ++j) {
                const std::uint32_t a = i * m + j, b = ((i + 1) % n) * m + j, c = ((i + 1) % n) * m + (j + 1) % m,
                                    d = i * m + (j + 1) % m;
                indices.insert(indices.end(), {a, b, c, a, c, d});
            }
        faces.resize(indices.size() / 3);
        for (std::size_t f = 0; f < faces.size(); ++f) {
            faces[f].nb_vertices = 3;
            faces[f].vertex_indices = indices.data() + 3 * f;
        }
        descriptor.nb_vertices = static_cast<std::uint32_t>(positions.size() / 3);
        descriptor.positions = positions.data();
        descriptor.nb_faces = static_cast<std::uint32_t>(faces.size());
        descriptor.faces = faces.data();
        mesh = mesh::SourceMesh(mesh::SourceMeshInput{1, &descriptor, nullptr});
        renderer = std::make_unique<CPUSceneRenderer>(std::span<const mesh::SourceMesh>(&mesh, 1));
        for (std::uint32_t view = 0; view < kViews; ++view)
            rays.push_back(raysOf(camera(view)));
    }

    VisibilityCamera camera(std::uint32_t view) const
    {
        VisibilityCamera c;
        const Eigen::Vector3f position = 30.f * sphereViewDirection(view * 16 + 2, 128);
        c.setPosition(position);
        c.lookTowards(-position, Eigen::Vector3f(0.f, 1.f, 0.f));
        return c;
    }

    // The renderer's rays for one view, computed the way it computes them.
    std::vector<float> raysOf(const VisibilityCamera& c) const
    {
        std::vector<float> r;
        const Eigen::Vector3f eye = c.position();
        const float epsilon = eye.stableNorm() * 1e-5f;
        std::size_t k = 0;
        for (const mesh::Vertex& v : mesh.vertices()) {
            if (!v.isValid())
                continue;
            const Eigen::Vector3f& p = *v.position();
            const Eigen::Vector3f t = eye - p;
            if (t.dot(renderer->normals()[k++]) > 0.f) {
                const Eigen::Vector3f d = t / t.norm();
                const Eigen::Vector3f o = p + epsilon * d;
                r.insert(r.end(), {o.x(), o.y(), o.z(), d.x(), d.y(), d.z()});
            }
        }
        return r;
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

// The same triangles in a scene without filters or user data.
struct PlainEmbree {
    RTCDevice device = rtcNewDevice(nullptr);
    RTCScene handle = rtcNewScene(device);

    explicit PlainEmbree(const Scene& s)
    {
        RTCGeometry g = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* p = static_cast<float*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                              12, s.mesh.nbCoordinates()));
        for (std::uint32_t i = 0; i < s.mesh.nbCoordinates(); ++i)
            for (int k = 0; k < 3; ++k)
                p[3 * i + k] = s.mesh.coordinates()[i][k];
        auto* idx = static_cast<std::uint32_t*>(
            rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 12, s.mesh.nbTriangles()));
        for (std::uint32_t t = 0; t < s.mesh.nbTriangles(); ++t)
            for (int k = 0; k < 3; ++k)
                idx[3 * t + k] = s.mesh.coordinateIndex(s.mesh.triangles()[t].corners[k]->vertex()->position());
        rtcCommitGeometry(g);
        rtcAttachGeometry(handle, g);
        rtcReleaseGeometry(g);
        rtcCommitScene(handle);
    }
    ~PlainEmbree()
    {
        rtcReleaseScene(handle);
        rtcReleaseDevice(device);
    }
};

void BM_LibraryVisibilityView(benchmark::State& state)
{
    Scene& s = scene();
    std::uint64_t rays = 0, seen = 0;
    std::uint32_t view = 0;
    for (auto _ : state) {
        const std::vector<std::uint16_t> flags = s.renderer->renderVisibility(s.camera(view));
        rays += s.rays[view].size() / 6;
        for (std::uint16_t f : flags)
            seen += f;
        view = (view + 1) % kViews;
    }
    state.counters["rays/s"] = benchmark::Counter(double(rays), benchmark::Counter::kIsRate);
    state.counters["seen/ray"] = double(seen) / double(rays);
}

void BM_PlainEmbreeOcclusion(benchmark::State& state)
{
    Scene& s = scene();
    static PlainEmbree plain(s);
    std::uint64_t rays = 0;
    std::atomic<std::uint64_t> free{0};
    std::uint32_t view = 0;
    auto& pool = utilities::thread::ThreadPool::hardwareInstance();
    for (auto _ : state) {
        const std::vector<float>& r = s.rays[view];
        const std::uint64_t n = r.size() / 6;
        // The library's scheduling: workers take chunks of rays from a counter.
        std::atomic<std::uint64_t> next{0};
        utilities::thread::parallelFor(pool, pool.nbThreads() + 1, 1, [&](std::uint64_t, std::uint64_t, std::size_t) {
            RTCIntersectContext context;
            rtcInitIntersectContext(&context);
            std::uint64_t local = 0;
            for (;;) {
                const std::uint64_t begin = next.fetch_add(512, std::memory_order_relaxed);
                if (begin >= n)
                    break;
                const std::uint64_t end = std::min<std::uint64_t>(begin + 512, n);
                for (std::uint64_t i = begin; i < end; ++i) {
                    RTCRay ray;
                    utilities::makeRay(&r[6 * i], &r[6 * i + 3], 0.f, ray);
                    rtcOccluded1(plain.handle, &context, &ray);
                    local += ray.tfar >= 0.f;
                }
            }
            free += local;
        });
        rays += n;
        view = (view + 1) % kViews;
    }
    state.counters["rays/s"] = benchmark::Counter(double(rays), benchmark::Counter::kIsRate);
    state.counters["seen/ray"] = double(free.load()) / double(rays);
}

} // namespace

BENCHMARK(BM_LibraryVisibilityView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainEmbreeOcclusion)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
