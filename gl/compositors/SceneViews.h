#pragma once
// Rendering every selected view of a scene registry into one target, each
// through its own compositor chain or a default one, optionally at reduced
// resolution; and the collection step that asks visible renderables for
// their draw items.
#include "gl/compositors/Camera.h"
#include "gl/compositors/RenderQueue.h"

#include "ecs/Entity.h"

#include <functional>
#include <optional>

namespace ecs {
class Registry;
}

namespace Zdk::KxRenderer {

void cameraForView(ecs::Registry& registry, ecs::Entity entity, Camera& camera);

void collectRenderables(RenderQueue& queue, ecs::Registry& registry, const Camera& camera, const RenderTarget& target,
                        NYLpp::ThreadLocalStorage& storage);

void renderViews(std::int32_t viewMask, const std::function<bool(const ecs::Mask&)>& maskFilter,
                 ecs::Registry& registry, float pixelRatio, std::optional<std::uint32_t> downscale,
                 NYLpp::Texture& target, NYLpp::ThreadLocalStorage& storage);

} // namespace Zdk::KxRenderer
