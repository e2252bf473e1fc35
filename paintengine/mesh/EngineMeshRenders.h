#pragma once
// Mesh data laid out in the texture space of one UV tile at the tile's
// resolution, rendered from the engine mesh on demand and kept in the keyed
// grid cache under (owner, kind, tile, resolution): the UV mask, world
// position, normal, tangent and bitangent, and the texel size.
#include "paintengine/renderers/EngineRenderContext.h"
#include "paintengine/surfaces/EngineKeyedGridCache.h"

#include "gl/nylpp/Texture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Zdk::NYLpp {
class RenderPass;
class ShaderInputs;
class StateOverride;
} // namespace Zdk::NYLpp

namespace Zdk::PaintEngine {

class EngineMesh;
struct EngineShaderText;

namespace EngineMeshRenders {
struct UVMask {};
struct PositionWorld {};
struct NormalWorld {};
struct TangentWorld {};
struct BitangentWorld {};
struct TexelSize {};
} // namespace EngineMeshRenders

struct MeshMapInputs {
    EngineRenderContext* context = nullptr;
    EngineGpuResources* resources = nullptr;
    EngineSurfaceCache* cache = nullptr;
    EngineKeyedGridCache* keyed = nullptr;
    EngineMesh* mesh = nullptr;
    std::int32_t log2Width = 0;
    std::int32_t log2Height = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t first = 0; // the tile's triangles [first, end)
    std::uint32_t end = 0;
};

MeshMapInputs makeMeshMapInputs(EngineRenderContext& context);
EngineGridKey meshMapKey(const EngineRenderContext& context, std::uint64_t kind);
template <class Tag>
EngineGridKey meshMapKey(const EngineRenderContext& context)
{
    return meshMapKey(context, EngineGridKey::kindOf<Tag>());
}
// The cached surface of a key with one more reference, or none.
EngineSurfaceRef findMeshMap(EngineRenderContext& context, const EngineGridKey& key);
EngineSurfaceRef storeMeshMap(EngineRenderContext& context, const EngineGridKey& key, NYLpp::Texture texture);

NYLpp::Texture renderUvMask(const MeshMapInputs& inputs);
// Attribute 0 position, 1 normal, 2 tangent, 3 bitangent.
NYLpp::Texture renderWorldAttribute(const MeshMapInputs& inputs, std::int32_t attribute, NYLpp::PixelFormat format);
NYLpp::Texture renderPositionWorld(const MeshMapInputs& inputs);
NYLpp::Texture renderNormalWorld(const MeshMapInputs& inputs);
NYLpp::Texture renderTangentWorld(const MeshMapInputs& inputs);
NYLpp::Texture renderBitangentWorld(const MeshMapInputs& inputs);
NYLpp::Texture renderTexelSize(const MeshMapInputs& inputs);
// Draws the tile's triangles through the mesh's vertex input.
void drawTileTriangles(const MeshMapInputs& inputs, NYLpp::ShaderInputs& shaderInputs, NYLpp::RenderPass& pass,
                       const NYLpp::StateOverride* state = nullptr);

// The consumer protocol: the cached render of the tag, rendered and stored on a miss.
EngineSurfaceRef uvMaskSurface(EngineRenderContext& context);
EngineSurfaceRef positionWorldSurface(EngineRenderContext& context);
EngineSurfaceRef normalWorldSurface(EngineRenderContext& context);
EngineSurfaceRef tangentWorldSurface(EngineRenderContext& context);
EngineSurfaceRef bitangentWorldSurface(EngineRenderContext& context);
EngineSurfaceRef texelSizeSurface(EngineRenderContext& context);

// The program texts of the mesh renders, for the shader validator.
std::vector<EngineShaderText> meshRenderProgramTexts();

} // namespace Zdk::PaintEngine
