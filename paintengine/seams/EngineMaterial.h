#pragma once
// Stand-in for the engine material (subsystem 13, folder paintengine/): its
// document and the UV-tile description the graph reads. The engine material
// of subsystem 13, which builds the description from the texture set,
// replaces it.
#include "paintengine/graph/EngineObjectBase.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Zdk::PaintData {
class DataMaterial;
}

namespace Zdk::PaintEngine {

class EngineDocument;

// The UV-tile description a texture set's data gives.
struct EngineUVTileDescription;
EngineUVTileDescription uvTileDescriptionOf(const PaintData::DataMaterial& material);

struct EngineUVTileSlot {
    bool present = true;
    std::array<std::int32_t, 2> uv{0, 0};
    bool hasOwnResolution = false;
    std::array<std::int32_t, 2> resolutionLog2{0, 0};
};

struct EngineUVTileDescription {
    bool usesUvTiles = false;
    std::vector<EngineUVTileSlot> slots;
    std::array<std::int32_t, 2> defaultResolutionLog2{10, 10};
};

class EngineMaterial : public EngineObjectBase {
public:
    // Takes the first owner that is an engine document; the UV-tile
    // description comes from the texture set's data when it is one.
    EngineMaterial(EngineObjectBase* owner, PaintData::DataObjectBase* data);
    void postToDocument(const EngineMemberRef&) override {}

    struct Found {
        bool found = false;
        std::uint32_t index = 0;
    };
    // Without UV tiles every coordinate finds index 0.
    Found findUVTile(std::array<std::int32_t, 2> uv) const;
    std::array<std::int32_t, 2> tileResolutionLog2(std::uint32_t index) const;

    EngineDocument* document() const { return document_; }
    const EngineUVTileDescription& tiles() const { return tiles_; }
    // Replaces the description; the caller tells the nodes (state flag 8).
    void setTiles(EngineUVTileDescription tiles);

private:
    EngineDocument* document_;
    EngineUVTileDescription tiles_;
    std::vector<std::pair<std::array<std::int32_t, 2>, std::uint32_t>> sortedIndex_;
};

} // namespace Zdk::PaintEngine
