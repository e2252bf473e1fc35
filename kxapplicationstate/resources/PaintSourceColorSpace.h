#pragma once
// In which colour space a value of the paint document is read: the tweaks of
// procedurals, uniform colours and the sources that feed procedural inputs
// and brushes. The answers come from the graph's own tags, the user's
// overrides, the channel the value ends up in and the current workflow.
#include "kxapplicationstate/seams/ColorManagementTransforms.h"
#include "paintdata/Object.h"

#include <utility>

namespace Zdk {

struct ColorSpaceContext
{
    const IColorManagementEngine* engine = nullptr;
    ColorManagementWorkflowSettings settings;
};

// Decided by the input's "colorspace" tag in the procedural's graph; a
// missing procedural, graph or input decides nothing.
InputColorSpace proceduralInputColorSpace(const ColorSpaceContext& colors, const Object& procedural,
                                          const QString& identifier);
// {has a channel type, colour kind}.
std::pair<bool, int> inputsSourceColorSpaceInfo(const ColorSpaceContext& colors, const Object& inputsSource);
// {under a layer, colour kind}.
std::pair<bool, int> sourceColorSpaceInfo(const ColorSpaceContext& colors, const Object& source);
int isUnderLayer(const Object& object);
bool sourceNeedsColorManagement(const ColorSpaceContext& colors, const Object& source);
ColorSpaceChoice tweakColorSpace(const ColorSpaceContext& colors, const MaterialStackChannels* stack,
                                 const Object& object);
// The kind the procedural parent gives the source's input; 0 when the parent is no procedural.
int inputsSourceProceduralKind(const ColorSpaceContext& colors, const Object& inputsSource);
// Without an engine outside the legacy workflow the colour work is skipped.
bool lacksColorEngine(const ColorManagementWorkflowSettings& settings, const IColorManagementEngine* engine);

} // namespace Zdk
