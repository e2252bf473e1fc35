#include "meshimport/PbrMaterialInputs.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <initializer_list>

namespace Zdk {
namespace {

constexpr const char* kRoughnessFactor = "$mat.roughnessFactor";
constexpr const char* kMetallicFactor = "$mat.metallicFactor";

std::optional<MaterialTexture> firstTexture(const aiScene& scene, const QUrl& sceneUrl, const aiMaterial& material,
                                            std::initializer_list<aiTextureType> semantics)
{
    for (const aiTextureType semantic : semantics) {
        if (material.GetTextureCount(semantic) == 0)
            continue;
        aiString path;
        if (material.GetTexture(semantic, 0, &path) != aiReturn_SUCCESS)
            continue;
        MaterialTexture texture;
        texture.path = QString::fromUtf8(path.C_Str(), int(path.length));
        texture.semantic = int(semantic);
        texture.reference = resolveTexturePath(scene, sceneUrl, texture.path);
        return texture;
    }
    return std::nullopt;
}

std::optional<float> readFloat(const aiMaterial& material, const char* key)
{
    float value = 0.0f;
    unsigned count = 1;
    if (aiGetMaterialFloatArray(&material, key, 0, 0, &value, &count) != aiReturn_SUCCESS || count != 1)
        return std::nullopt;
    return value;
}

} // namespace

PbrMaterialInputs readPbrMaterialInputs(const aiScene& scene, const QUrl& sceneUrl, const aiMaterial& material)
{
    PbrMaterialInputs inputs;
    inputs.baseColor = firstTexture(scene, sceneUrl, material, {aiTextureType_BASE_COLOR, aiTextureType_DIFFUSE});
    inputs.metallicRoughness = firstTexture(scene, sceneUrl, material, {aiTextureType_UNKNOWN});
    inputs.normal = firstTexture(scene, sceneUrl, material, {aiTextureType_NORMALS});
    inputs.emissive = firstTexture(scene, sceneUrl, material, {aiTextureType_EMISSIVE});
    inputs.occlusion = firstTexture(scene, sceneUrl, material, {aiTextureType_LIGHTMAP, aiTextureType_AMBIENT_OCCLUSION});

    aiColor4D baseColor;
    if (aiGetMaterialColor(&material, AI_MATKEY_BASE_COLOR, &baseColor) == aiReturn_SUCCESS
        || aiGetMaterialColor(&material, AI_MATKEY_COLOR_DIFFUSE, &baseColor) == aiReturn_SUCCESS)
        inputs.baseColorFactor = baseColor;
    inputs.roughnessFactor = readFloat(material, kRoughnessFactor);
    inputs.metallicFactor = readFloat(material, kMetallicFactor);
    aiColor4D emissive;
    if (aiGetMaterialColor(&material, AI_MATKEY_COLOR_EMISSIVE, &emissive) == aiReturn_SUCCESS)
        inputs.emissiveFactor = aiColor3D(emissive.r, emissive.g, emissive.b);
    return inputs;
}

} // namespace Zdk
