#include "MeshFixtures.h"

#include "plessa_sdk.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/visibility/EmbreeScene.h"
#include "uvsdk/visibility/SceneRenderer.h"
#include "uvsdk/visibility/VerticesVisibility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using meshtest::InputMesh;
using namespace mesh::preprocess;
using namespace mesh::preprocess::vertices_visibility_backend;

namespace {

using Polygons = std::vector<std::vector<std::uint32_t>>;

// Appends a closed, outward-oriented box of 12 triangles around the origin.
void addBox(InputMesh& m, float h)
{
    const auto base = static_cast<std::uint32_t>(m.positions.size() / 3);
    for (int i = 0; i < 8; ++i)
        m.positions.insert(m.positions.end(), {(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h});
    const std::uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        m.polygons.push_back({base + q[0], base + q[1], base + q[2]});
        m.polygons.push_back({base + q[0], base + q[2], base + q[3]});
    }
}

std::unique_ptr<InputMesh> upwardTriangle()
{
    return std::make_unique<InputMesh>(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}, Polygons{{0, 1, 2}});
}

// Edge weights through the C interface, one per halfedge.
std::vector<float> edgeWeights(InputMesh& input, const mesh::SourceMesh** sourceMesh = nullptr,
                               plessa_scene_manager** keep = nullptr)
{
    const plessa_mesh_descriptor& d = input.descriptor();
    const plessa_scene_descriptor scene{1, &d};
    int32_t status = -99;
    plessa_scene_manager* manager = plessa_scene_manager_new(&scene, &status);
    EXPECT_EQ(status, 0);
    plessa_chart_engine* engine = plessa_get_chart_engine(manager, 0, &status);
    const uint32_t n = plessa_preprocess_get_nb_edge_weights_elements(engine, &status);
    EXPECT_EQ(status, 0);
    std::vector<float> weights(n, -1.f);
    EXPECT_EQ(plessa_preprocess_compute_edge_weights(engine, nullptr, weights.data()), 0);
    if (keep)
        *keep = manager;
    else
        plessa_scene_manager_delete(manager);
    (void)sourceMesh;
    return weights;
}

// Vertex-in-use values and halfedges whose end lies within `radius` of the origin.
bool isInner(const mesh::Vertex& v, float radius)
{
    return v.position()->norm() < radius;
}

std::vector<float> innerValues(const mesh::SourceMesh& m, const std::vector<float>& perVertex, float radius)
{
    std::vector<float> values;
    std::size_t k = 0;
    for (const mesh::Vertex& v : m.vertices())
        if (v.isValid()) {
            if (isInner(v, radius))
                values.push_back(perVertex[k]);
            ++k;
        }
    return values;
}

mesh::SourceMesh build(InputMesh& input)
{
    return mesh::SourceMesh(input.input());
}

std::vector<float> visibilityOf(const mesh::SourceMesh& m, std::uint64_t views = 128)
{
    std::vector<float> v(m.nbVertices(), -1.f);
    EXPECT_EQ(computeVerticesVisibility(std::span<const mesh::SourceMesh>(&m, 1), views, v.data()), 0);
    return v;
}

} // namespace

TEST(Visibility, UpwardTriangleIsSeenFromTheUpperViews)
{
    auto input = upwardTriangle();
    const mesh::SourceMesh m = build(*input);
    for (float v : visibilityOf(m))
        EXPECT_FLOAT_EQ(v, 63.f / 128.f);
    // The same triangle through the C interface: boundary edges, crease factor 1.
    for (float w : edgeWeights(*input))
        EXPECT_FLOAT_EQ(w, 2.f * 63.f / 128.f);
}

TEST(Visibility, SphereViewsStartAtThePolesThenFollowTheSpiral)
{
    EXPECT_TRUE(sphereViewDirection(0, 128).isApprox(Eigen::Vector3f(0, 0, 1)));
    EXPECT_TRUE(sphereViewDirection(1, 128).isApprox(Eigen::Vector3f(0, 0, -1)));
    const auto [u, v] = sphereViewSample(2, 3);
    EXPECT_FLOAT_EQ(u, 8.f / 14.f);
    EXPECT_FLOAT_EQ(v, 2.f * 0.618034f);
    EXPECT_NEAR(sphereViewDirection(2, 128).z(), 1.f - 16.f / 139.f, 1e-6f);
}

TEST(Visibility, TranslatedSceneGivesTheSameValues)
{
    auto a = meshtest::torus(12, 8);
    auto b = meshtest::torus(12, 8);
    for (std::size_t i = 0; i < b->positions.size(); i += 3) {
        b->positions[i] += 100.f;
        b->positions[i + 2] -= 50.f;
    }
    // Welding may order the vertices differently: compare the values.
    std::vector<float> va = visibilityOf(build(*a)), vb = visibilityOf(build(*b));
    std::sort(va.begin(), va.end());
    std::sort(vb.begin(), vb.end());
    EXPECT_EQ(va, vb);
}

TEST(Visibility, RefusesViewCountsItCannotCount)
{
    auto input = upwardTriangle();
    const mesh::SourceMesh m = build(*input);
    std::vector<float> v(3, -1.f);
    EXPECT_EQ(computeVerticesVisibility(std::span<const mesh::SourceMesh>(&m, 1), 0, v.data()), -1);
    EXPECT_EQ(computeVerticesVisibility(std::span<const mesh::SourceMesh>(&m, 1), 256, v.data()), -1);
    EXPECT_EQ(v, std::vector<float>(3, -1.f));
    EXPECT_EQ(computeVerticesVisibility(std::span<const mesh::SourceMesh>(&m, 1), 2, v.data()), 0);
    EXPECT_EQ(v, std::vector<float>(3, 0.5f)); // the +z pole sees it, the -z pole does not
}

TEST(EmbreeScene, FiltersHitsBySideAndTriangleSet)
{
    auto input = upwardTriangle();
    const mesh::SourceMesh m = build(*input);
    const std::span<const mesh::SourceMesh> scene(&m, 1);
    auto all = std::make_shared<mesh::SceneVisibility>(1);
    all->addTriangles(0, mesh::SceneVisibility::TriangleSet::Interval::right_open(0u, 1u));
    const float above[3] = {0.2f, 0.2f, 1.f}, below[3] = {0.2f, 0.2f, -1.f};
    const float down[3] = {0, 0, -1}, up[3] = {0, 0, 1};

    EmbreeScene along(scene, all, HitFilter::AlongNormal);
    EmbreeScene opposing(scene, all, HitFilter::OpposingNormal);
    EmbreeScene any(scene, all, HitFilter::AllHits);
    // From above the ray meets the front side (normal +z).
    EXPECT_FALSE(along.occluded(above, down));
    EXPECT_TRUE(opposing.occluded(above, down));
    EXPECT_TRUE(along.occluded(below, up));
    EXPECT_FALSE(opposing.occluded(below, up));
    EXPECT_TRUE(any.occluded(above, down));

    const RayHit hit = any.intersect(above, down);
    EXPECT_TRUE(hit.hasHit());
    EXPECT_EQ(hit.triangle, 0u);
    EXPECT_FLOAT_EQ(hit.distance, 1.f);
    const RayHit miss = any.intersect(above, up);
    EXPECT_FALSE(miss.hasHit());
    EXPECT_TRUE(miss.isConsistent());
    EXPECT_TRUE(std::isinf(miss.distance));

    // A triangle left out of the scene visibility is transparent.
    any.setSceneVisibility(std::make_shared<mesh::SceneVisibility>(1));
    EXPECT_FALSE(any.occluded(above, down));
    EXPECT_FALSE(any.intersect(above, down).hasHit());
}

TEST(SceneRenderer, DegenerateCornersGiveAZeroNormalNotNaN)
{
    // A triangle whose corners coincide in pairs after welding is dropped by
    // the model, so build a sliver: every normal must stay finite.
    InputMesh sliver({0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 1, 0}, Polygons{{0, 1, 2}, {0, 3, 1}});
    const mesh::SourceMesh m = build(sliver);
    CPUSceneRenderer renderer(std::span<const mesh::SourceMesh>(&m, 1));
    EXPECT_EQ(renderer.name(), "CPU");
    for (const Eigen::Vector3f& n : renderer.normals())
        EXPECT_TRUE(n.allFinite());
    for (float v : visibilityOf(m))
        EXPECT_TRUE(v >= 0.f && v <= 1.f);
}

TEST(EdgeWeights, VerticesInsideAClosedBoxAreHidden)
{
    InputMesh m({0, 0, 0, 1, 0, 0, 0, 1, 0}, Polygons{{0, 1, 2}});
    addBox(m, 5.f);
    const mesh::SourceMesh source = build(m);
    const std::vector<float> visibility = visibilityOf(source);
    EXPECT_EQ(innerValues(source, visibility, 2.f), std::vector<float>(3, 0.f));
    const std::vector<float> weights = edgeWeights(m);
    ASSERT_EQ(weights.size(), source.nbHalfedges());
    int inner = 0;
    for (const mesh::Halfedge& h : source.halfedges())
        if (isInner(*h.vertex(), 2.f)) { // boundary edges of the hidden triangle
            EXPECT_FLOAT_EQ(weights[source.halfedgeIndex(&h)], 0.1f);
            ++inner;
        }
    EXPECT_EQ(inner, 3);
    for (float w : weights)
        EXPECT_TRUE(w >= 0.01f && w <= 1.f);
}

TEST(EdgeWeights, NinetyDegreeFoldHalvesTheWeight)
{
    // Outside corner: one triangle facing +z, one facing +x, sharing the y axis.
    InputMesh m({0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, -1}, Polygons{{0, 1, 2}, {0, 3, 1}});
    const mesh::SourceMesh source = build(m);
    const std::vector<float> visibility = visibilityOf(source);
    const std::vector<float> weights = edgeWeights(m);
    const auto shared = std::find_if(source.halfedges().begin(), source.halfedges().end(),
                                     [](const mesh::Halfedge& h) { return h.opposite() != nullptr; });
    ASSERT_NE(shared, source.halfedges().end());
    const std::uint32_t i = source.halfedgeIndex(&*shared), other = source.halfedgeIndex(shared->opposite());
    // The shared edge's ends are the two vertices on the y axis.
    float seen = 0.f;
    std::size_t k = 0;
    for (const mesh::Vertex& v : source.vertices())
        if (v.isValid()) {
            if (v.position()->x() == 0.f && v.position()->z() == 0.f)
                seen = std::max(seen, visibility[k]);
            ++k;
        }
    EXPECT_GT(seen, 0.4f);
    const float expected = 0.5f * std::max(std::min(2.f * seen, 1.f), 0.1f);
    EXPECT_NEAR(weights[i], expected, 1e-6f);
    EXPECT_EQ(weights[i], weights[other]);
}

TEST(EdgeWeights, HiddenSharpCreaseWeighsTheFloor)
{
    // Two triangles folded back onto each other, inside a closed box.
    InputMesh m({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0.9f, 1e-3f}, Polygons{{0, 1, 2}, {1, 0, 3}});
    addBox(m, 5.f);
    const mesh::SourceMesh source = build(m);
    const std::vector<float> weights = edgeWeights(m);
    int creases = 0;
    for (const mesh::Halfedge& h : source.halfedges())
        if (h.opposite() && isInner(*h.vertex(), 2.f)) {
            EXPECT_EQ(weights[source.halfedgeIndex(&h)], 0.1f * 0.1f);
            ++creases;
        }
    EXPECT_EQ(creases, 2);
}

TEST(EdgeWeights, CInterfaceRefusesOptionsAndNullArguments)
{
    auto input = upwardTriangle();
    const plessa_mesh_descriptor& d = input->descriptor();
    const plessa_scene_descriptor scene{1, &d};
    int32_t status = 0;
    plessa_scene_manager* manager = plessa_scene_manager_new(&scene, &status);
    plessa_chart_engine* engine = plessa_get_chart_engine(manager, 0, &status);
    std::vector<float> weights(3, -1.f);
    const int32_t one = 1;
    const plessa_edge_weights_parameters gpu{1, nullptr}, otherVisibility{0, &one};
    EXPECT_EQ(plessa_preprocess_compute_edge_weights(engine, &gpu, weights.data()), -3);
    EXPECT_EQ(plessa_preprocess_compute_edge_weights(engine, &otherVisibility, weights.data()), -3);
    EXPECT_EQ(plessa_preprocess_compute_edge_weights(engine, nullptr, nullptr), -4);
    EXPECT_EQ(plessa_preprocess_compute_edge_weights(nullptr, nullptr, weights.data()), -4);
    EXPECT_EQ(weights, std::vector<float>(3, -1.f));
    plessa_scene_manager_delete(manager);
}

TEST(EdgeWeights, IsolatedVerticesAndOpenStripsStayInRange)
{
    // Vertex 4 belongs to no face; the strip is open on every side.
    InputMesh m({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 5, 5, 5}, Polygons{{0, 1, 2}, {0, 2, 3}});
    const std::vector<float> weights = edgeWeights(m);
    EXPECT_EQ(weights.size(), 6u);
    for (float w : weights) {
        EXPECT_GE(w, 0.01f);
        EXPECT_LE(w, 1.f);
    }
}
