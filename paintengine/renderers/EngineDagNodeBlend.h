#pragma once
// Blends a foreground (pin 1) over a background (pin 0) under an optional
// mask (pin 2) with one of 32 blending modes and an opacity. Per UV tile the
// node first tries to solve its output without rendering (the background,
// the foreground or zero); otherwise its renderer draws the tile with a
// program assembled for the mode and the pixel layouts, or shares an input's
// surface where the result equals that input.
#include "paintengine/graph/EngineDagNodeBase.h"
#include "paintengine/renderers/EngineTileRendererBases.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Zdk::PaintEngine {

struct EngineShaderText;

struct EngineBlending {
    std::int32_t mode = 2; // DataBlendingMode
    float opacity = 1.f;
    std::int32_t maskSrgb = 0;
};

class EngineDagNodeBlend : public EngineDagNodeBase {
public:
    class TileRendererBase : public EngineTileRendererTernaryBase {
    public:
        TileRendererBase(const EngineTileRendererSetup& setup, EngineDagNodeBlend& node);
        void renderTile(std::int32_t x, std::int32_t y) override;

    private:
        void draw(EngineTileWriterTarget::TileScope& scope, const EngineTileKey& key, const EngineRect& region);

        EngineDagNodeBlend* node_;
        std::int32_t foregroundZeroRule_;
        std::int32_t backgroundZeroRule_;
        std::shared_ptr<NYLpp::Pipeline> pipeline_;
        std::int32_t modeIndex_;
        float opacityValue_;
        bool maskCoverage_ = false;
        float matteValue_ = 0.f;
    };

    EngineDagNodeBlend(EngineCompositingBase* owner, std::uint64_t channel, const EngineBlending& blending = {})
        : EngineDagNodeBase(owner, channel), blending_(blending)
    {
    }

    void setBlending(const EngineBlending& blending) { blending_ = blending; }
    void setMaskMatte(float matte) { matte_ = matte; }
    const EngineBlending& blending() const { return blending_; }
    float maskMatte() const { return matte_; }
    bool isMasked() { return hasThirdInput(); }

    std::uint32_t tileFlags() const override;
    void solveTile(EngineDagNodeUVTile& tile) override;
    void createTileRenderer(EngineRenderRequest& request) override;

    // The rules shared by solving and rendering.
    std::int32_t foregroundZeroRule() const;
    std::int32_t backgroundZeroRule() const;

private:
    EngineBlending blending_;
    float matte_ = 0.f;
};

// The fragment stage of a blend program (for tests and the shader validator).
struct EngineBlendProgramSwitches {
    std::int32_t modeIndex = 2;
    std::uint32_t targetChannels = 4;
    bool sourceAlphaOne = false;
    bool source0 = true, source1 = true, source2 = false;
    bool maskCoverage = false;
    bool maskSrgb = false;
    bool saturate = true;
};
std::string blendFragmentText(const EngineBlendProgramSwitches& switches);
std::vector<EngineShaderText> blendProgramTexts();

} // namespace Zdk::PaintEngine
