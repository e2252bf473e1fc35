#include "MeshFixtures.h"

#include "uvsdk/mesh/SourceScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using meshtest::InputMesh;

namespace {

std::vector<mesh::SourceMeshInput> inputsOf(const std::vector<InputMesh*>& meshes)
{
    std::vector<mesh::SourceMeshInput> inputs;
    for (InputMesh* m : meshes)
        inputs.push_back(m->input());
    return inputs;
}

std::string loadError(std::vector<mesh::SourceMeshInput> inputs)
{
    mesh::SourceScene scene;
    try {
        scene.load(nullptr, static_cast<std::uint32_t>(inputs.size()), inputs.data(), 0, nullptr);
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

} // namespace

TEST(SourceScene, LoadLeavesOutMeshesWithoutTriangles)
{
    InputMesh a({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 2}});
    InputMesh b({0, 0, 0, 1, 0, 0}, {{0, 1}});
    InputMesh c({-2, 0, 0, 0.5f, 0, 0, 0, 2, 0}, {{0, 1, 2}});
    mesh::SourceScene scene;
    EXPECT_TRUE(std::isnan(scene.totalArea()));
    const auto inputs = inputsOf({&a, &b, &c});
    scene.load("scene", 3, inputs.data(), 0, nullptr);
    ASSERT_EQ(scene.nbMeshes(), 2u);
    EXPECT_EQ(scene.meshIndex(scene.meshes()[1]), 1u);
    EXPECT_FLOAT_EQ(scene.totalArea(), 0.5f + 2.5f);
    EXPECT_EQ(scene.boundingBoxMin(), mesh::Point(-2, 0, 0));
    EXPECT_EQ(scene.boundingBoxMax(), mesh::Point(1, 2, 0));
}

TEST(SourceScene, LoadFailuresNameTheFirstProblem)
{
    EXPECT_EQ(loadError({}), "Empty scene resulted from the import of 0 meshes");
    InputMesh flat({0, 0, 0, 1, 0, 0}, {{0, 1}});
    EXPECT_EQ(loadError(inputsOf({&flat, &flat})), "Empty scene resulted from the import of 2 meshes");
    InputMesh first({0, 0, 0}, {{0, 1, 2}});
    InputMesh second({0, 0, 0, 1, 0, 0, 0, 1, 0}, {{0, 1, 7}});
    EXPECT_NE(loadError(inputsOf({&first, &second})).find("refers to vertex 1 "), std::string::npos);
}

TEST(SourceScene, TextFormListsMeshesAndMaterials)
{
    auto cube = meshtest::cube();
    mesh::SourceScene scene;
    const mesh::SourceMeshInput input = cube->input("cube");
    const char* names[] = {"a", "b"};
    scene.load(nullptr, 1, &input, 2, names);
    std::ostringstream text;
    text.precision(9);
    text << scene;
    EXPECT_EQ(text.str(), "{ nbMeshes: 1; meshes: [ { name: cube; nbCoordinates: 8; nbVertices: 8; "
                          "nbMaxTopologicalVertices: 24; nbHalfedges: 24; nbFaces: 6; nbTriangles: 12; nbMaterials: 1; "
                          "nbDiscardedFaces: 0; nbModifiedFaces: 0 }, ]; nbMaterials: 2; materials: [ { name: a }, "
                          "{ name: b }, ]; AABB: [ [0, 0, 0], [1, 1, 1] ] }");
    EXPECT_EQ(text.precision(), 9);
    EXPECT_NEAR(scene.boundingRadius(), std::sqrt(3.f) / 2, 1e-6);
}

TEST(SourceScene, CutAndSewReachTheListenersAndRefuseBadEdges)
{
    auto cube = meshtest::cube();
    mesh::SourceScene scene;
    const mesh::SourceMeshInput input = cube->input();
    scene.load(nullptr, 1, &input, 0, nullptr);
    std::vector<std::tuple<std::uint32_t, mesh::Halfedge*, mesh::Halfedge*>> cuts;
    scene.addEdgeCutListener([&](std::uint32_t i, mesh::Halfedge& h, mesh::Halfedge& o, mesh::Vertex*, mesh::Vertex*) {
        cuts.emplace_back(i, &h, &o);
    });
    mesh::Halfedge& h = scene.meshes()[0].halfedges()[0];
    mesh::Halfedge* o = h.opposite();
    scene.cutEdge(0, h);
    ASSERT_EQ(cuts.size(), 1u);
    EXPECT_EQ(cuts[0], std::make_tuple(0u, &h, o));
    EXPECT_THROW(scene.cutEdge(0, h), std::invalid_argument);
    EXPECT_THROW(scene.cutEdge(1, *o), std::invalid_argument);
    EXPECT_THROW(scene.sewEdges(0, h, h), std::invalid_argument);
    EXPECT_THROW(scene.sewEdges(0, h, *h.next()), std::invalid_argument);
    scene.sewEdges(0, h, *o);
    EXPECT_EQ(h.opposite(), o);
}
