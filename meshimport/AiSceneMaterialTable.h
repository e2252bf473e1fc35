#pragma once
// An imported scene's materials sorted by uid, each with its meshes ordered
// by UV tile. Reads the scene, which must outlive the table.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct aiMaterial;
struct aiMesh;
struct aiScene;

namespace Zdk {

// a before b when a's UV tile comes first (u, then v); meshes of one tile keep
// the scene's order under a stable sort.
struct MeshUvTileLess {
    bool operator()(const aiMesh* a, const aiMesh* b) const;
};

class AiSceneMaterialTable {
public:
    struct Entry {
        aiMaterial* material = nullptr;
        std::string name;
        // 0 when the material carries no usable "$mat.uid".
        std::uint64_t uid = 0;
        std::vector<aiMesh*> meshes;
    };

    struct UidLess {
        bool operator()(const Entry& a, const Entry& b) const { return a.uid < b.uid; }
        bool operator()(const Entry& a, std::uint64_t key) const { return a.uid < key; }
        bool operator()(std::uint64_t key, const Entry& b) const { return key < b.uid; }
    };

    explicit AiSceneMaterialTable(const aiScene& scene);

    const std::vector<Entry>& entries() const { return entries_; }
    const aiScene& scene() const { return *scene_; }
    std::span<aiMesh* const> sceneMeshes() const;

    // The entry with that uid, or null.
    const Entry* find(std::uint64_t uid) const;

private:
    std::vector<Entry> entries_;
    const aiScene* scene_;
};

// True when the material's "$mat.uvtilecompatible" holds 0; false when the
// key is missing or holds anything else.
bool uvTileCompatibleKeyIsZero(const AiSceneMaterialTable::Entry& entry);

// The material's "$mat.uid" when it is a buffer of at least 8 bytes.
bool readMaterialUid(const aiMaterial& material, std::uint64_t& uid);

} // namespace Zdk
