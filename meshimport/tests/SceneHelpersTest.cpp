#include "meshimport/AiSceneMaterialTable.h"
#include "meshimport/MaterialKeys.h"
#include "meshimport/MeshCollection.h"
#include "meshimport/MeshFace.h"
#include "meshimport/PolygonStarts.h"

#include <assimp/material.h>
#include <assimp/mesh.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <memory>
#include <vector>

namespace Zdk {
namespace {

// A triangle-only mesh of `faces` faces over 3 * faces vertices, with its
// texture coordinates (set 0) in the given UV tile when asked for.
aiMesh* makeMesh(unsigned faces, unsigned material = 0, const float* tile = nullptr)
{
    auto* mesh = new aiMesh;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mMaterialIndex = material;
    mesh->mNumVertices = faces * 3;
    mesh->mVertices = new aiVector3D[mesh->mNumVertices];
    for (unsigned v = 0; v < mesh->mNumVertices; ++v)
        mesh->mVertices[v] = aiVector3D(float(v), float(v) * 2.0f, float(v) * 3.0f);
    if (tile != nullptr) {
        mesh->mTextureCoords[0] = new aiVector3D[mesh->mNumVertices];
        mesh->mNumUVComponents[0] = 2;
        for (unsigned v = 0; v < mesh->mNumVertices; ++v)
            mesh->mTextureCoords[0][v] = aiVector3D(tile[0] + 0.1f * float(v % 3), tile[1] + 0.2f, 0.0f);
    }
    mesh->mNumFaces = faces;
    mesh->mFaces = faces ? new aiFace[faces] : nullptr;
    for (unsigned f = 0; f < faces; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = new unsigned[3]{3 * f, 3 * f + 1, 3 * f + 2};
    }
    return mesh;
}

aiMaterial* makeMaterial(const char* name, std::optional<std::uint64_t> uid)
{
    auto* material = new aiMaterial;
    if (name != nullptr) {
        aiString text(name);
        material->AddProperty(&text, AI_MATKEY_NAME);
    }
    if (uid)
        material->AddBinaryProperty(&*uid, sizeof(*uid), MaterialKeys::kUid, 0, 0, aiPTI_Buffer);
    return material;
}

std::unique_ptr<aiScene> makeScene(std::vector<aiMaterial*> materials, std::vector<aiMesh*> meshes)
{
    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = unsigned(materials.size());
    scene->mMaterials = new aiMaterial*[materials.size()];
    std::copy(materials.begin(), materials.end(), scene->mMaterials);
    scene->mNumMeshes = unsigned(meshes.size());
    scene->mMeshes = new aiMesh*[meshes.size()];
    std::copy(meshes.begin(), meshes.end(), scene->mMeshes);
    return scene;
}

TEST(AiSceneMaterialTable, EntriesAreSortedByUidAndFoundByIt)
{
    auto scene = makeScene({makeMaterial("nine", 9), makeMaterial(nullptr, 2), makeMaterial("five", 5)},
                           {makeMesh(1, 2), makeMesh(1, 0)});
    const AiSceneMaterialTable table(*scene);
    ASSERT_EQ(table.entries().size(), 3u);
    EXPECT_EQ(table.entries()[0].uid, 2u);
    EXPECT_EQ(table.entries()[1].uid, 5u);
    EXPECT_EQ(table.entries()[2].uid, 9u);
    EXPECT_EQ(table.entries()[0].name, "");

    const AiSceneMaterialTable::Entry* five = table.find(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->material, scene->mMaterials[2]);
    EXPECT_EQ(five->name, "five");
    ASSERT_EQ(five->meshes.size(), 1u);
    EXPECT_EQ(five->meshes[0], scene->mMeshes[0]);
    EXPECT_EQ(table.find(4), nullptr);
    EXPECT_EQ(table.find(10), nullptr);
    EXPECT_EQ(table.sceneMeshes().size(), 2u);
}

TEST(AiSceneMaterialTable, UidsThatAreNoEightByteBufferAreNotRead)
{
    auto* shortUid = new aiMaterial;
    const std::uint32_t four = 7;
    shortUid->AddBinaryProperty(&four, sizeof(four), MaterialKeys::kUid, 0, 0, aiPTI_Buffer);
    auto* integerUid = new aiMaterial;
    const int values[2] = {7, 7};
    integerUid->AddProperty(values, 2, MaterialKeys::kUid);
    auto scene = makeScene({shortUid, integerUid, makeMaterial("x", 7)}, {});
    const AiSceneMaterialTable table(*scene);
    EXPECT_EQ(table.entries()[0].uid, 0u);
    EXPECT_EQ(table.entries()[1].uid, 0u);
    ASSERT_NE(table.find(7), nullptr);
    EXPECT_EQ(table.find(7)->name, "x");
}

TEST(AiSceneMaterialTable, MeshesOfAMaterialAreOrderedByUvTile)
{
    const float tileA[2] = {1, 0};
    const float tileB[2] = {0, 3};
    const float tileC[2] = {0, 3};
    auto scene = makeScene({makeMaterial("m", 1)},
                           {makeMesh(2, 0, tileA), makeMesh(1, 0, tileB), makeMesh(1, 0, nullptr), makeMesh(0, 0, tileC),
                            makeMesh(1, 0, tileC)});
    const AiSceneMaterialTable table(*scene);
    const std::vector<aiMesh*>& meshes = table.entries()[0].meshes;
    // (0, 0) without texture coordinates or faces, then (0, 3) in scene order, then (1, 0).
    const std::vector<aiMesh*> expected = {scene->mMeshes[2], scene->mMeshes[3], scene->mMeshes[1], scene->mMeshes[4],
                                           scene->mMeshes[0]};
    EXPECT_EQ(meshes, expected);
}

TEST(AiSceneMaterialTable, UvTileCompatibilityKey)
{
    auto* zero = makeMaterial("zero", 1);
    auto* one = makeMaterial("one", 2);
    const int zeroValue = 0;
    const int oneValue = 1;
    zero->AddProperty(&zeroValue, 1, MaterialKeys::kUvTileCompatible);
    one->AddProperty(&oneValue, 1, MaterialKeys::kUvTileCompatible);
    auto scene = makeScene({zero, one, makeMaterial("none", 3)}, {});
    const AiSceneMaterialTable table(*scene);
    EXPECT_TRUE(uvTileCompatibleKeyIsZero(*table.find(1)));
    EXPECT_FALSE(uvTileCompatibleKeyIsZero(*table.find(2)));
    EXPECT_FALSE(uvTileCompatibleKeyIsZero(*table.find(3)));
}

TEST(MeshCollection, GlobalFacesCountThroughTheMeshes)
{
    auto scene = makeScene({makeMaterial("m", 1)}, {makeMesh(4), makeMesh(0), makeMesh(6)});
    MeshCollection collection;
    for (unsigned m = 0; m < 3; ++m)
        collection.append(scene->mMeshes[m]);
    EXPECT_EQ(collection.faceStarts(), (std::vector<std::uint32_t>{0, 4, 4}));
    EXPECT_EQ(collection.faceTotal(), 10u);
    EXPECT_EQ(collection.vertexTotal(), 30u);

    MeshFace face = collection.locate(4);
    EXPECT_EQ(face.mesh, scene->mMeshes[2]);
    EXPECT_EQ(face.face, 0u);
    face = collection.locate(3);
    EXPECT_EQ(face.mesh, scene->mMeshes[0]);
    EXPECT_EQ(face.face, 3u);
    face = collection.locate(9);
    EXPECT_EQ(face.mesh, scene->mMeshes[2]);
    EXPECT_EQ(face.face, 5u);

    std::vector<std::uint32_t> indices(3 * collection.faceTotal());
    collection.writeTriangleIndices(indices.data());
    EXPECT_EQ(indices[0], 0u);
    EXPECT_EQ(indices[11], 11u);
    // Face 0 of the third mesh: its vertices follow the first mesh's 12.
    EXPECT_EQ(indices[12], 12u);
    EXPECT_EQ(indices[29], 29u);
}

TEST(MeshCollection, PolygonRangesFollowThePolygonStarts)
{
    auto scene = makeScene({makeMaterial("m", 1)}, {makeMesh(3), makeMesh(4)});
    const PolygonStarts starts = {true, false, true, false};
    MeshCollection collection;
    collection.append(scene->mMeshes[0]);
    collection.append(scene->mMeshes[1], &starts);
    using Range = std::pair<std::uint32_t, std::uint32_t>;
    EXPECT_EQ(collection.polygonFaceRange(3 + 1), Range(3, 5));
    EXPECT_EQ(collection.polygonFaceRange(3 + 0), Range(3, 5));
    EXPECT_EQ(collection.polygonFaceRange(3 + 3), Range(5, 7));
    // Without a record every face is a polygon of its own.
    EXPECT_EQ(collection.polygonFaceRange(1), Range(1, 2));

    // A record that does not match the faces is not used.
    const PolygonStarts wrong = {true, false};
    MeshCollection mismatched;
    mismatched.append(scene->mMeshes[1], &wrong);
    EXPECT_EQ(mismatched.polygonFaceRange(1), Range(1, 2));
}

TEST(PolygonStarts, TriangulatedPolygonsStartOnce)
{
    const std::uint32_t corners[] = {4, 3, 6, 2};
    EXPECT_EQ(polygonStartsFromCornerCounts(corners),
              (PolygonStarts{true, false, true, true, false, false, false, true}));
}

TEST(MeshCollection, VerticesAreWrittenWithTheChosenStride)
{
    const float tile[2] = {0, 0};
    auto scene = makeScene({makeMaterial("m", 1)}, {makeMesh(1, 0, tile), makeMesh(1, 0, tile)});
    MeshCollection collection;
    collection.append(scene->mMeshes[0]);
    collection.append(scene->mMeshes[1]);
    ASSERT_TRUE(collection.allHaveTextureCoords(0));
    EXPECT_FALSE(collection.allHaveTextureCoords(1));
    EXPECT_FALSE(collection.allHaveTextureCoords(8));
    EXPECT_TRUE(MeshCollection().allHaveTextureCoords(3));

    const std::uint32_t attributes = Position | TextureCoords;
    for (const auto& [stride, step] : std::vector<std::pair<std::uint32_t, std::size_t>>{{0, 5}, {3, 5}, {32, 8}, {30, 7}}) {
        std::vector<float> out(6 * step + 8, -1.0f);
        collection.writeVertices(out.data(), attributes, stride);
        for (std::size_t v = 0; v < 6; ++v) {
            const aiMesh* mesh = scene->mMeshes[v / 3];
            const unsigned local = unsigned(v % 3);
            EXPECT_EQ(out[v * step + 0], mesh->mVertices[local].x) << stride;
            EXPECT_EQ(out[v * step + 2], mesh->mVertices[local].z) << stride;
            EXPECT_EQ(out[v * step + 3], mesh->mTextureCoords[0][local].x) << stride;
            EXPECT_EQ(out[v * step + 4], mesh->mTextureCoords[0][local].y) << stride;
        }
        if (step > 5) {
            EXPECT_EQ(out[5], -1.0f) << "the gap between vertices stays untouched";
        }
    }
}

TEST(MeshFace, BarycentricAttributesAndFallbacks)
{
    const float tile[2] = {2, 1};
    auto scene = makeScene({makeMaterial("m", 1)}, {makeMesh(2, 0, tile)});
    aiMesh* mesh = scene->mMeshes[0];
    const MeshFace face{mesh, 1};
    EXPECT_EQ(face.vertex(2).vertex, 5u);
    EXPECT_EQ(face.vertex(0).position()[1], 6.0f);

    const aiVector3D weights(0.5f, 0.25f, 0.25f);
    const aiVector3D point = face.barycentricPoint(weights);
    EXPECT_FLOAT_EQ(point.x, 0.5f * 3 + 0.25f * 4 + 0.25f * 5);
    const aiVector2D uv = face.interpolatedTextureCoords(weights, 0);
    EXPECT_FLOAT_EQ(uv.x, 2.0f + 0.25f * 0.1f + 0.25f * 0.2f);
    EXPECT_FLOAT_EQ(uv.y, 1.2f);

    EXPECT_EQ(face.interpolatedNormal(weights), aiVector3D(0, 0, 1));
    EXPECT_EQ(face.interpolatedTangent(weights), aiVector3D(1, 0, 0));
    EXPECT_EQ(face.interpolatedBitangent(weights), aiVector3D(0, 1, 0));
    EXPECT_EQ(face.interpolatedTextureCoords(weights, 1), aiVector2D(0, 0));
    EXPECT_EQ(face.interpolatedTextureCoords(weights, 9), aiVector2D(0, 0));

    mesh->mNormals = new aiVector3D[mesh->mNumVertices];
    for (unsigned v = 0; v < mesh->mNumVertices; ++v)
        mesh->mNormals[v] = aiVector3D(0, float(v), 0);
    EXPECT_EQ(face.interpolatedNormal(aiVector3D(1, 1, 1)), aiVector3D(0, 12, 0));
    // Tangents alone are no tangent frame.
    mesh->mTangents = new aiVector3D[mesh->mNumVertices]();
    EXPECT_EQ(face.interpolatedTangent(weights), aiVector3D(1, 0, 0));
}

} // namespace
} // namespace Zdk
