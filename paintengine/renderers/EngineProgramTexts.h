#pragma once
// Every GLSL program text the engine can assemble, gathered from the files
// that build them, so that a test can hand each to the reference validator.
#include "paintengine/surfaces/EngineBlockPrograms.h"

#include <vector>

namespace Zdk::PaintEngine {

// The shared stages: full-screen vertices, the tile vertex stage in each
// combination of its switches, source fetches and the small programs.
std::vector<EngineShaderText> sharedProgramTexts();
// The shared stages and those of every renderer, pass and mesh render.
std::vector<EngineShaderText> engineProgramTexts();

} // namespace Zdk::PaintEngine
