#pragma once
// Stand-in for the conversion pass of the engine document (subsystem 13,
// folder paintengine/): converts a source grid into a target grid tile by
// tile between pixel formats and between one-, two- (value and alpha) and
// four-channel layouts; the same layout shares the source's surfaces
// instead of drawing. Colour spaces, premultiplication modes, channel
// extraction and padding are the real pass's and are not done here.
// Subsystem 13's conversion pass replaces it.
#include "paintengine/graph/EngineRect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Zdk::NYLpp {
class Pipeline;
}

namespace Zdk::PaintEngine {

class EngineGpuResources;
class EngineSurfaceGrid;
class EngineSurfaceReaderBase;
struct EngineShaderText;

class EnginePassConversion {
public:
    EnginePassConversion(EngineGpuResources& resources, EngineSurfaceReaderBase& source);
    void setTarget(EngineSurfaceGrid* target);
    bool isIdentity() const { return identity_; }
    void renderTile(const EngineTileKey& key);
    void release();

private:
    EngineGpuResources* resources_;
    EngineSurfaceReaderBase* source_;
    EngineSurfaceGrid* target_ = nullptr;
    std::shared_ptr<NYLpp::Pipeline> pipeline_;
    bool identity_ = false;
};

std::vector<EngineShaderText> conversionProgramTexts();

} // namespace Zdk::PaintEngine
