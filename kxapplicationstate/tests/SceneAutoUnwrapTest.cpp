#include "kxapplicationstate/ApplicationLog.h"
#include "kxapplicationstate/scene/AutoUnwrap.h"

#include <assimp/scene.h>

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace Zdk {
namespace {

// A closed unit cube of 12 triangles over 8 shared corners, no texture coordinates.
std::unique_ptr<aiScene> cubeScene(bool withUvs = false)
{
    auto scene = std::make_unique<aiScene>();
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1];
    aiMesh* mesh = scene->mMeshes[0] = new aiMesh;
    mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh->mNumVertices = 8;
    mesh->mVertices = new aiVector3D[8];
    for (unsigned i = 0; i < 8; ++i)
        mesh->mVertices[i] = aiVector3D(float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1));
    const unsigned triangles[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                       {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    mesh->mNumFaces = 12;
    mesh->mFaces = new aiFace[12];
    for (unsigned f = 0; f < 12; ++f) {
        mesh->mFaces[f].mNumIndices = 3;
        mesh->mFaces[f].mIndices = new unsigned[3]{triangles[f][0], triangles[f][1], triangles[f][2]};
    }
    if (withUvs) {
        mesh->mTextureCoords[0] = new aiVector3D[8];
        mesh->mNumUVComponents[0] = 2;
    }
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial};
    return scene;
}

// The unwrapping library of this build cuts no seams and packs nothing, so
// every unwrap fails: the failure is reported and the mesh stays as it was.
// This test pins that answer and goes when the library's unwrap lands.
TEST(SceneAutoUnwrapTest, UnwrapNotInThisBuildFailsLoggedAndLeavesTheMeshIntact)
{
    const auto scene = cubeScene();
    QStringList errors;
    const AppLog::Sink previous = AppLog::setSink([&](AppLog::Severity severity, const QString&, const QString& text) {
        if (severity == AppLog::Error)
            errors << text;
    });
    const int unwrapped = unwrapMeshesWithoutUvs(*scene);
    AppLog::setSink(previous);

    EXPECT_EQ(unwrapped, 0);
    EXPECT_EQ(errors, QStringList{QStringLiteral("Auto unwrap failed")});
    const aiMesh& mesh = *scene->mMeshes[0];
    EXPECT_EQ(mesh.mTextureCoords[0], nullptr);
    EXPECT_EQ(mesh.mNumVertices, 8u);
    EXPECT_EQ(mesh.mNumFaces, 12u);
    // The probe the about box asks gives the same answer, without logging.
    errors.clear();
    AppLog::setSink([&](AppLog::Severity, const QString&, const QString& text) { errors << text; });
    EXPECT_FALSE(isAutoUnwrapAvailable());
    AppLog::setSink(previous);
    EXPECT_TRUE(errors.isEmpty());
}

// The unwrap's coordinates, as the unwrap hands them over, split vertices
// where a seam runs and carry every other attribute along.
TEST(SceneAutoUnwrapTest, CornerUvsSplitVerticesAlongSeamsAndKeepTheirAttributes)
{
    const auto scene = cubeScene();
    aiMesh& mesh = *scene->mMeshes[0];
    mesh.mColors[0] = new aiColor4D[8];
    for (unsigned i = 0; i < 8; ++i)
        mesh.mColors[0][i] = aiColor4D(float(i), 0.0f, 0.0f, 1.0f);
    mesh.mTangents = new aiVector3D[8];
    mesh.mBitangents = new aiVector3D[8];
    // Each pair of triangles is one side of the cube, unfolded on its own:
    // a vertex gets one coordinate per side it belongs to.
    std::vector<float> uvs;
    std::vector<unsigned> vertexOf;
    for (unsigned f = 0; f < 12; ++f) {
        for (unsigned c = 0; c < 3; ++c) {
            const unsigned vertex = mesh.mFaces[f].mIndices[c];
            vertexOf.push_back(vertex);
            uvs.push_back(0.1f * float(vertex) + 0.05f);
            uvs.push_back(0.1f * float(f / 2) + 0.05f);
        }
    }
    // A corner the unwrap gave up on.
    uvs[0] = uvs[1] = -1.0f;

    applyCornerUvs(mesh, uvs);

    // Six sides of four corners each.
    EXPECT_EQ(mesh.mNumVertices, 24u);
    EXPECT_EQ(mesh.mTangents, nullptr);
    EXPECT_EQ(mesh.mBitangents, nullptr);
    ASSERT_NE(mesh.mTextureCoords[0], nullptr);
    EXPECT_EQ(mesh.mNumUVComponents[0], 2u);
    for (unsigned f = 0, corner = 0; f < 12; ++f) {
        for (unsigned c = 0; c < 3; ++c, ++corner) {
            const unsigned index = mesh.mFaces[f].mIndices[c];
            ASSERT_LT(index, mesh.mNumVertices);
            const unsigned vertex = vertexOf[corner];
            EXPECT_EQ(mesh.mVertices[index],
                      aiVector3D(float(vertex & 1), float((vertex >> 1) & 1), float((vertex >> 2) & 1)));
            EXPECT_EQ(mesh.mColors[0][index].r, float(vertex));
            const aiVector3D expected = corner == 0 ? aiVector3D(0.0f, 0.0f, 0.0f)
                                                    : aiVector3D(uvs[2 * corner], uvs[2 * corner + 1], 0.0f);
            EXPECT_EQ(mesh.mTextureCoords[0][index], expected) << "corner " << corner;
        }
    }
}

TEST(SceneAutoUnwrapTest, MeshesThatHaveUvsAreLeftAlone)
{
    const auto scene = cubeScene(true);
    EXPECT_EQ(unwrapMeshesWithoutUvs(*scene), 0);
    EXPECT_EQ(scene->mMeshes[0]->mNumVertices, 8u);
}

} // namespace
} // namespace Zdk
