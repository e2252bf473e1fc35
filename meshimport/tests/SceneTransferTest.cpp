// The helper hands scenes over in a form of the program's own: what it
// writes reads back as the same scene, and bytes damaged in any way read as
// a refusal or as a scene as sound as the one written, never as a crash.
#include "meshimport/ImportedScene.h"
#include "meshimport/SceneTransfer.h"
#include "meshimport/ZdkAssimpIOSystem.h"
#include "meshimport/tests/MeshImportTestSupport.h"

#include <assimp/Exporter.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <gtest/gtest.h>

#include <vector>

namespace Zdk {
namespace {

using namespace MeshImportTesting;

aiVector3D* vectors(unsigned count, float seed)
{
    auto* items = new aiVector3D[count];
    for (unsigned i = 0; i < count; ++i)
        items[i] = aiVector3D(seed + float(i), seed * 2 - float(i), float(i) * 0.5f);
    return items;
}

aiMesh* richMesh(unsigned material)
{
    auto* mesh = new aiMesh;
    mesh->mName.Set("rich mesh");
    mesh->mMaterialIndex = material;
    mesh->mPrimitiveTypes = aiPrimitiveType_POINT | aiPrimitiveType_TRIANGLE | aiPrimitiveType_POLYGON;
    mesh->mNumVertices = 5;
    mesh->mVertices = vectors(5, 1);
    mesh->mNormals = vectors(5, 2);
    mesh->mTangents = vectors(5, 3);
    mesh->mBitangents = vectors(5, 4);
    mesh->mColors[0] = new aiColor4D[5]{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 0.5f}, {0, 0, 0, 0}};
    mesh->mTextureCoords[0] = vectors(5, 5);
    mesh->mNumUVComponents[0] = 2;
    mesh->mTextureCoords[1] = vectors(5, 6);
    mesh->mNumUVComponents[1] = 3;
    mesh->mNumFaces = 3;
    mesh->mFaces = new aiFace[3];
    const std::vector<std::vector<unsigned>> corners = {{0, 1, 2}, {0, 2, 3, 4}, {4}};
    for (unsigned f = 0; f < 3; ++f) {
        mesh->mFaces[f].mNumIndices = unsigned(corners[f].size());
        mesh->mFaces[f].mIndices = new unsigned[corners[f].size()];
        std::copy(corners[f].begin(), corners[f].end(), mesh->mFaces[f].mIndices);
    }
    mesh->mNumBones = 1;
    mesh->mBones = new aiBone*[1]{new aiBone};
    mesh->mBones[0]->mName.Set("bone");
    mesh->mBones[0]->mNumWeights = 2;
    mesh->mBones[0]->mWeights = new aiVertexWeight[2]{{0, 0.25f}, {4, 0.75f}};
    mesh->mBones[0]->mOffsetMatrix = aiMatrix4x4(aiVector3D(2, 2, 2), aiQuaternion(0.5f, 0.5f, 0.5f, 0.5f), aiVector3D(1, 2, 3));
    mesh->mNumAnimMeshes = 1;
    mesh->mAnimMeshes = new aiAnimMesh*[1]{new aiAnimMesh};
    mesh->mAnimMeshes[0]->mNumVertices = 5;
    mesh->mAnimMeshes[0]->mVertices = vectors(5, 7);
    mesh->mAnimMeshes[0]->mWeight = 0.5f;
    return mesh;
}

// A scene with a part of every kind the transfer carries. Its colour and
// texture-coordinate sets follow one another, and its animation has no mesh
// channel: assimp's scene copy, which every export makes, frees sets after a
// gap and such channels twice.
std::unique_ptr<aiScene> richScene()
{
    auto scene = std::make_unique<aiScene>();
    scene->mNumMaterials = 2;
    scene->mMaterials = new aiMaterial*[2]{new aiMaterial, new aiMaterial};
    const aiString name("painted");
    scene->mMaterials[0]->AddProperty(&name, AI_MATKEY_NAME);
    const float factors[4] = {1, 0.5f, 0.25f, 1};
    scene->mMaterials[0]->AddProperty(factors, 4, AI_MATKEY_BASE_COLOR);
    const int twoSided = 1;
    scene->mMaterials[0]->AddProperty(&twoSided, 1, AI_MATKEY_TWOSIDED);
    const aiString texture("*0");
    scene->mMaterials[1]->AddProperty(&texture, AI_MATKEY_TEXTURE_DIFFUSE(0));

    scene->mNumTextures = 2;
    scene->mTextures = new aiTexture*[2]{new aiTexture, new aiTexture};
    scene->mTextures[0]->mWidth = 7; // compressed: seven bytes
    scene->mTextures[0]->pcData = new aiTexel[2];
    std::memcpy(scene->mTextures[0]->pcData, "\x89PNG\r\n\x1a", 7);
    std::memcpy(scene->mTextures[0]->achFormatHint, "png", 4);
    scene->mTextures[1]->mWidth = 2;
    scene->mTextures[1]->mHeight = 1;
    scene->mTextures[1]->pcData = new aiTexel[2]{{1, 2, 3, 4}, {5, 6, 7, 8}};
    scene->mTextures[1]->mFilename.Set("raw.bin");

    scene->mNumMeshes = 2;
    scene->mMeshes = new aiMesh*[2]{richMesh(0), richMesh(1)};

    scene->mNumCameras = 1;
    scene->mCameras = new aiCamera*[1]{new aiCamera};
    scene->mCameras[0]->mName.Set("view");
    scene->mCameras[0]->mPosition = aiVector3D(1, 2, 3);
    scene->mCameras[0]->mHorizontalFOV = 0.7f;
    scene->mNumLights = 1;
    scene->mLights = new aiLight*[1]{new aiLight};
    scene->mLights[0]->mName.Set("sun");
    scene->mLights[0]->mType = aiLightSource_SPOT;
    scene->mLights[0]->mColorDiffuse = aiColor3D(1, 0.9f, 0.8f);
    scene->mLights[0]->mAngleInnerCone = 0.3f;
    scene->mLights[0]->mAngleOuterCone = 0.6f;

    scene->mNumAnimations = 1;
    auto* animation = new aiAnimation;
    scene->mAnimations = new aiAnimation*[1]{animation};
    animation->mName.Set("wave");
    animation->mDuration = 10;
    animation->mTicksPerSecond = 25;
    animation->mNumChannels = 1;
    animation->mChannels = new aiNodeAnim*[1]{new aiNodeAnim};
    animation->mChannels[0]->mNodeName.Set("child");
    animation->mChannels[0]->mNumPositionKeys = 2;
    animation->mChannels[0]->mPositionKeys = new aiVectorKey[2]{{0, aiVector3D(0, 0, 0)}, {10, aiVector3D(1, 2, 3)}};
    animation->mChannels[0]->mNumRotationKeys = 1;
    animation->mChannels[0]->mRotationKeys = new aiQuatKey[1]{{5, aiQuaternion(1, 0, 0, 0)}};
    animation->mChannels[0]->mPostState = aiAnimBehaviour_REPEAT;

    scene->mRootNode = new aiNode("root");
    auto* child = new aiNode("child");
    child->mParent = scene->mRootNode;
    child->mTransformation = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(4, 5, 6));
    child->mNumMeshes = 2;
    child->mMeshes = new unsigned[2]{0, 1};
    child->mMetaData = aiMetadata::Alloc(4);
    child->mMetaData->Set(0, "flag", true);
    child->mMetaData->Set(1, "count", std::int32_t(-3));
    child->mMetaData->Set(2, "label", aiString("text"));
    child->mMetaData->Set(3, "offset", aiVector3D(1, 2, 3));
    aiNode* children[] = {child, new aiNode("view"), new aiNode("sun")};
    scene->mRootNode->addChildren(3, children);
    scene->mMetaData = aiMetadata::Alloc(2);
    scene->mMetaData->Set(0, "UnitScaleFactor", 2.5);
    scene->mMetaData->Set(1, "big", std::uint64_t(1) << 40);
    return scene;
}

QByteArray assbinOf(const aiScene& scene)
{
    Assimp::Exporter exporter;
    const aiExportDataBlob* blob = exporter.ExportToBlob(&scene, "assbin");
    return blob != nullptr ? QByteArray(static_cast<const char*>(blob->data), qsizetype(blob->size)) : QByteArray();
}

class SceneTransferTest : public ArchiveFixture {
protected:
    // The rich scene as the helper has it: written as a stored scene and
    // read back here.
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        const std::unique_ptr<aiScene> scene = richScene();
        const QByteArray dump = assbinOf(*scene);
        ASSERT_FALSE(dump.isEmpty());
        ASSERT_TRUE(writeFile(path(QStringLiteral("scene.assbin")), dump));
        QString error;
        imported = importSceneInThisProcess(makeAssimpIOSystem(), url(QStringLiteral("scene.assbin")),
                                            {aiProcess_Triangulate}, error);
        ASSERT_NE(imported, nullptr) << error.toStdString();
        bytes.resize(encodedSceneSize(*imported));
        encodeScene(*imported, bytes.data());
    }

    std::unique_ptr<ImportedScene> decoded(const std::vector<char>& data, QString& error) const
    {
        return decodeScene(data.data(), data.size(), url(QStringLiteral("scene.assbin")), error);
    }

    std::unique_ptr<ImportedScene> imported;
    std::vector<char> bytes;
};

TEST_F(SceneTransferTest, SceneReadsBackAsWritten)
{
    QString error;
    const std::unique_ptr<ImportedScene> back = decoded(bytes, error);
    ASSERT_NE(back, nullptr) << error.toStdString();
    EXPECT_EQ(assbinOf(back->scene()), assbinOf(imported->scene()));
    EXPECT_EQ(back->unitScale(), imported->unitScale());
    EXPECT_EQ(back->pendingProjectSteps(), imported->pendingProjectSteps());
    ASSERT_EQ(back->scene().mNumMeshes, 2u);
    for (unsigned m = 0; m < 2; ++m)
        EXPECT_EQ(back->polygonStarts(m), imported->polygonStarts(m));
    // The quad was split: its two triangles form one polygon.
    EXPECT_EQ(back->polygonStarts(0), (PolygonStarts{true, true, false, true}));
    EXPECT_EQ(back->scene().mRootNode->mChildren[0]->mParent, back->scene().mRootNode);
    EXPECT_EQ(back->url(), url(QStringLiteral("scene.assbin")));
}

TEST_F(SceneTransferTest, DamagedBytesAreRefusedOrReadSoundly)
{
    QString error;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const std::vector<char> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
        ASSERT_EQ(decoded(cut, error), nullptr) << "cut at " << size;
        ASSERT_FALSE(error.isEmpty());
    }
    std::vector<char> longer = bytes;
    longer.push_back(0);
    EXPECT_EQ(decoded(longer, error), nullptr);

    // Every byte changed in turn, or cleared (a NUL inside a name): what is
    // accepted must survive being written out whole, which reaches every array
    // and index of the scene, and must read back once handed over again.
    int accepted = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        for (const char flip : {'\x01', '\x80', '\xff', bytes[at]}) {
            std::vector<char> damaged = bytes;
            damaged[at] = char(damaged[at] ^ flip);
            if (const std::unique_ptr<ImportedScene> scene = decoded(damaged, error)) {
                EXPECT_FALSE(assbinOf(scene->scene()).isEmpty()) << "byte " << at;
                std::vector<char> again(encodedSceneSize(*scene));
                encodeScene(*scene, again.data());
                EXPECT_NE(decoded(again, error), nullptr) << "byte " << at << ": " << error.toStdString();
                ++accepted;
            }
        }
    }
    // Flips in names and coordinates are still scenes.
    EXPECT_GT(accepted, 0);
}

} // namespace
} // namespace Zdk
