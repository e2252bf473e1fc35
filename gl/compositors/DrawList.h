#pragma once
// Executing render queues: buckets in order, some sorted by depth, two-sided
// items split into face sub-passes, shader inputs shared between consecutive
// items of one pipeline.
#include "gl/compositors/RenderQueue.h"

#include "gl/nylpp/ShaderInputs.h"

#include <vector>

namespace Zdk::KxRenderer {

// Copies of the items, farthest first (stable). Mode 1 measures the squared
// distance from the eye to the box, any other mode the depth of the box
// centre along the viewing direction.
std::vector<DrawItem> sortDrawItemsByDepth(const std::vector<DrawItem>& items, const Camera& camera, std::int32_t mode);

void drawItem(const DrawItem& item, NYLpp::ShaderInputsHandle& current, const NYLpp::StateOverride& override,
              RendererParameters& parameters);
void drawRenderables(NYLpp::RenderPass& pass, RenderQueue& queue, std::int32_t firstBucket, std::int32_t lastBucket,
                     const Camera& camera, const RenderTarget& target, ShadingExtras& extras,
                     const NYLpp::StateOverride& override);
void drawOpaqueFrontToBack(NYLpp::RenderPass& pass, RenderQueue& queue, const Camera& camera, const RenderTarget& target,
                           std::int32_t accumulationStep);
void drawDepthPrepass(NYLpp::RenderPass& pass, RenderQueue& queue, const Camera& camera, const RenderTarget& target);

} // namespace Zdk::KxRenderer
