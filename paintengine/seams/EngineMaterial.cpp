#include "paintengine/seams/EngineMaterial.h"

#include "paintengine/seams/EngineDocument.h"

#include "paintdata/DataDocuments.h"

#include <algorithm>

namespace Zdk::PaintEngine {

EngineMaterial::EngineMaterial(EngineObjectBase* owner, PaintData::DataObjectBase* data)
    : EngineObjectBase(owner, data), document_(nullptr)
{
    for (EngineObjectBase* o = owner; o && !document_; o = o->owner())
        document_ = dynamic_cast<EngineDocument*>(o);
    if (const auto* material = dynamic_cast<const PaintData::DataMaterial*>(data))
        setTiles(uvTileDescriptionOf(*material));
}

EngineUVTileDescription uvTileDescriptionOf(const PaintData::DataMaterial& material)
{
    EngineUVTileDescription d;
    d.usesUvTiles = material.useUVTiles;
    d.defaultResolutionLog2 = {material.resolutionLog2.x, material.resolutionLog2.y};
    for (std::size_t i = 0; i < material.uvTiles.size(); ++i) {
        const auto& tile = material.uvTiles[i];
        d.slots.push_back({tile.active,
                           {tile.indices.x, tile.indices.y},
                           tile.resolutionOverridden,
                           {tile.resolutionLog2.x, tile.resolutionLog2.y}});
    }
    return d;
}

void EngineMaterial::setTiles(EngineUVTileDescription tiles)
{
    tiles_ = std::move(tiles);
    sortedIndex_.clear();
    for (std::uint32_t i = 0; i < tiles_.slots.size(); ++i)
        sortedIndex_.push_back({tiles_.slots[i].uv, i});
    std::sort(sortedIndex_.begin(), sortedIndex_.end());
}

EngineMaterial::Found EngineMaterial::findUVTile(std::array<std::int32_t, 2> uv) const
{
    if (!tiles_.usesUvTiles)
        return {true, 0};
    auto it = std::lower_bound(sortedIndex_.begin(), sortedIndex_.end(), std::make_pair(uv, std::uint32_t(0)));
    for (; it != sortedIndex_.end() && it->first == uv; ++it) {
        if (tiles_.slots[it->second].present)
            return {true, it->second};
    }
    return {};
}

std::array<std::int32_t, 2> EngineMaterial::tileResolutionLog2(std::uint32_t index) const
{
    if (tiles_.usesUvTiles && index < tiles_.slots.size() && tiles_.slots[index].hasOwnResolution)
        return tiles_.slots[index].resolutionLog2;
    return tiles_.defaultResolutionLog2;
}

} // namespace Zdk::PaintEngine
