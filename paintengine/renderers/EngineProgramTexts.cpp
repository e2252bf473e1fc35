#include "paintengine/renderers/EngineProgramTexts.h"

#include "paintengine/mesh/EngineMeshRenders.h"
#include "paintengine/mesh/EngineMeshTileBounds.h"
#include "paintengine/mesh/EnginePaddingSurfaces.h"
#include "paintengine/mesh/EnginePyramidFill.h"
#include "paintengine/renderers/EngineDagNodeBlend.h"
#include "paintengine/renderers/EngineOutputPostProcess.h"
#include "paintengine/renderers/EngineShaderTexts.h"
#include "paintengine/seams/EnginePassConversion.h"

#include <string>

namespace Zdk::PaintEngine {

namespace ST = ShaderTexts;

std::vector<EngineShaderText> sharedProgramTexts()
{
    std::vector<EngineShaderText> texts;
    texts.push_back({"full-screen vertex", "vert", ST::Pieces{ST::vertexPreamble(), ST::fullscreenVertex()}.joined()});
    for (int n = 0; n < 4; ++n) {
        ST::Pieces v{ST::vertexPreamble()};
        for (int i = 1; i <= n; ++i)
            v.add(ST::uv[i]);
        v.add(ST::fullscreenVertexWithTransforms());
        texts.push_back({"full-screen vertex, " + std::to_string(n + 1) + " transforms", "vert", v.joined()});
    }
    // The tile vertex stage: each source set, with and without destination
    // coordinates and flipping.
    for (unsigned mask = 0; mask < 16; ++mask) {
        for (unsigned extra = 0; extra < 4; ++extra) {
            ST::Pieces v{ST::vertexPreamble()};
            for (unsigned i = 0; i < 4; ++i)
                v.addIf((mask >> i) & 1, ST::uv[i]);
            v.addIf(extra & 1, ST::uvDst).addIf(extra & 2, ST::vflip).add(ST::tileVertexBody());
            texts.push_back({"tile vertex " + std::to_string(mask) + "/" + std::to_string(extra), "vert", v.joined()});
        }
    }
    // Source fetches, each source present or absent (per-fragment fetches
    // come with the post-process programs).
    for (unsigned mask = 0; mask < 16; ++mask) {
        ST::Pieces f{ST::fragmentPreamble()};
        for (unsigned i = 0; i < 4; ++i)
            f.addIf((mask >> i) & 1, ST::src[i]);
        f.add(ST::sourceFetchBody()).add(ST::copySourceMain());
        texts.push_back({"source fetch " + std::to_string(mask), "frag", f.joined()});
    }
    const std::pair<const char*, std::string_view> mains[] = {
        {"uniform colour", ST::uniformColorMain()},
        {"copy", ST::copyMain()},
        {"zero", ST::zeroMain()},
        {"premultiply", ST::premultiplyMain()},
    };
    for (const auto& [name, body] : mains)
        texts.push_back({name, "frag", ST::Pieces{ST::fragmentPreamble(), body}.joined()});
    texts.push_back({"premultiply value-alpha", "frag",
                     ST::Pieces{ST::fragmentPreamble(), ST::rg, ST::premultiplyMain()}.joined()});
    return texts;
}

std::vector<EngineShaderText> engineProgramTexts()
{
    std::vector<EngineShaderText> texts = sharedProgramTexts();
    for (auto&& list : {blockProgramTexts(), conversionProgramTexts(), blendProgramTexts(), postProcessProgramTexts(),
                        meshRenderProgramTexts(), pyramidFillProgramTexts(), tileBoundsProgramTexts(),
                        paddingProgramTexts()}) {
        texts.insert(texts.end(), list.begin(), list.end());
    }
    return texts;
}

} // namespace Zdk::PaintEngine
