#pragma once
// The metallic-roughness inputs of an imported material, read from the keys
// under which assimp as shipped files them for glTF and GLB: the base colour
// texture under the base-colour semantic (diffuse as fall-back), the packed
// metallic-roughness image under the unknown semantic, the factors under
// "$mat.roughnessFactor" and "$mat.metallicFactor". The packed image stays
// the only one that needs splitting into channels.
#include "meshimport/TextureReference.h"

#include <assimp/types.h>

#include <optional>

struct aiMaterial;
struct aiScene;

namespace Zdk {

struct MaterialTexture {
    // The "$tex.file" text and the semantic it was found under.
    QString path;
    int semantic = 0;
    TextureReference reference;
};

struct PbrMaterialInputs {
    std::optional<MaterialTexture> baseColor;
    // Red ambient occlusion (when packed), green roughness, blue metallic.
    std::optional<MaterialTexture> metallicRoughness;
    std::optional<MaterialTexture> normal;
    std::optional<MaterialTexture> emissive;
    std::optional<MaterialTexture> occlusion;

    std::optional<aiColor4D> baseColorFactor;
    std::optional<float> roughnessFactor;
    std::optional<float> metallicFactor;
    std::optional<aiColor3D> emissiveFactor;
};

PbrMaterialInputs readPbrMaterialInputs(const aiScene& scene, const QUrl& sceneUrl, const aiMaterial& material);

} // namespace Zdk
