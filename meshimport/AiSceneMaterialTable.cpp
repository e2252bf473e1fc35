#include "meshimport/AiSceneMaterialTable.h"

#include "meshimport/MaterialKeys.h"
#include "meshimport/MeshUvTile.h"

#include <assimp/material.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cstring>

namespace Zdk {

bool MeshUvTileLess::operator()(const aiMesh* a, const aiMesh* b) const
{
    const UvTile ta = meshUvTile(*a);
    const UvTile tb = meshUvTile(*b);
    return ta.u < tb.u || (ta.u == tb.u && ta.v < tb.v);
}

bool readMaterialUid(const aiMaterial& material, std::uint64_t& uid)
{
    const aiMaterialProperty* property = nullptr;
    if (aiGetMaterialProperty(&material, MaterialKeys::kUid, 0, 0, &property) != aiReturn_SUCCESS)
        return false;
    if (property->mType != aiPTI_Buffer || property->mDataLength < sizeof(uid))
        return false;
    std::memcpy(&uid, property->mData, sizeof(uid));
    return true;
}

AiSceneMaterialTable::AiSceneMaterialTable(const aiScene& scene)
    : scene_(&scene)
{
    entries_.reserve(scene.mNumMaterials);
    for (unsigned i = 0; i < scene.mNumMaterials; ++i) {
        Entry entry;
        entry.material = scene.mMaterials[i];
        aiString name;
        if (aiGetMaterialString(entry.material, AI_MATKEY_NAME, &name) == aiReturn_SUCCESS)
            entry.name = std::string(name.C_Str());
        readMaterialUid(*entry.material, entry.uid);
        entries_.push_back(std::move(entry));
    }
    for (aiMesh* mesh : sceneMeshes())
        if (mesh->mMaterialIndex < entries_.size())
            entries_[mesh->mMaterialIndex].meshes.push_back(mesh);
    for (Entry& entry : entries_)
        std::stable_sort(entry.meshes.begin(), entry.meshes.end(), MeshUvTileLess());
    std::sort(entries_.begin(), entries_.end(), UidLess());
}

std::span<aiMesh* const> AiSceneMaterialTable::sceneMeshes() const
{
    if (scene_->mMeshes == nullptr)
        return {};
    return {scene_->mMeshes, scene_->mNumMeshes};
}

const AiSceneMaterialTable::Entry* AiSceneMaterialTable::find(std::uint64_t uid) const
{
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), uid, UidLess());
    if (it == entries_.end() || UidLess()(uid, *it))
        return nullptr;
    return &*it;
}

bool uvTileCompatibleKeyIsZero(const AiSceneMaterialTable::Entry& entry)
{
    int value = 0;
    unsigned count = 1;
    if (aiGetMaterialIntegerArray(entry.material, MaterialKeys::kUvTileCompatible, 0, 0, &value, &count)
        != aiReturn_SUCCESS)
        return false;
    return count >= 1 && value == 0;
}

} // namespace Zdk
