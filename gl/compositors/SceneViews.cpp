#include "gl/compositors/SceneViews.h"

#include "gl/compositors/BasicCompositor.h"
#include "gl/compositors/CompositorChain.h"
#include "gl/nylpp/Texture.h"

#include "ecs/Handle.h"
#include "ecs/Registry.h"
#include "ecs/SceneComponents.h"

#include <Eigen/LU>

#include <algorithm>

namespace Zdk::KxRenderer {

void cameraForView(ecs::Registry& registry, ecs::Entity entity, Camera& camera)
{
    const auto& c = registry.get<ecs::Camera>(entity);
    camera.kind = c.kind;
    camera.projection = c.projection;
    camera.nearPlane = c.nearPlane;
    camera.farPlane = c.farPlane;
    camera.fov = c.fov;
    camera.width = c.width;
    camera.height = c.height;
    camera.aspect = c.aspect;
    camera.viewport = c.viewport;
    camera.order = c.order;
    camera.mask = std::int32_t(registry.get<ecs::Mask>(entity).bits);
    if (const auto* t = registry.try_get<ecs::Transform>(entity)) {
        camera.view = t->worldMatrix().inverse();
        camera.is3D = 1;
    } else if (const auto* t2 = registry.try_get<ecs::Transform2D>(entity)) {
        camera.view = t2->matrix().inverse();
        camera.is3D = 0;
    } else {
        camera.view = Eigen::Matrix4f::Identity();
        camera.is3D = 0;
    }
}

void collectRenderables(RenderQueue& queue, ecs::Registry& registry, const Camera& camera, const RenderTarget& target,
                        NYLpp::ThreadLocalStorage& storage)
{
    auto visit = [&](ecs::Mask& mask, const Eigen::Matrix4f& model, ecs::Handle<Renderable>& renderable) {
        if (!mask.enabled || !camera.accepts(mask) || !renderable)
            return;
        RenderRequest request{camera, target, model};
        renderable->render(queue, request, storage);
    };
    if (camera.is3D) {
        registry.view<ecs::Mask, ecs::Transform, ecs::Handle<Renderable>>().each(
            [&](ecs::Mask& mask, ecs::Transform& transform, ecs::Handle<Renderable>& renderable) {
                visit(mask, transform.worldMatrix(), renderable);
            });
    } else {
        registry.view<ecs::Mask, ecs::Transform2D, ecs::Handle<Renderable>>().each(
            [&](ecs::Mask& mask, ecs::Transform2D& transform, ecs::Handle<Renderable>& renderable) {
                visit(mask, transform.matrix(), renderable);
            });
    }
}

void renderViews(std::int32_t viewMask, const std::function<bool(const ecs::Mask&)>& maskFilter,
                 ecs::Registry& registry, float pixelRatio, std::optional<std::uint32_t> downscale,
                 NYLpp::Texture& target, NYLpp::ThreadLocalStorage& storage)
{
    const std::uint32_t d = downscale ? *downscale : (pixelRatio >= 2.f ? 2u : 1u);
    float ratio = pixelRatio;
    std::optional<NYLpp::Texture> reduced;
    if (d >= 2) {
        ratio = pixelRatio / float(d);
        NYLpp::Texture2DDesc desc = target.desc2D();
        desc.width = std::max(1u, (desc.width + d - 1) / d);
        desc.height = std::max(1u, (desc.height + d - 1) / d);
        reduced.emplace(storage, desc);
    }
    NYLpp::Texture& drawing = reduced ? *reduced : target;
    std::optional<CompositorChain> defaultChain;
    bool rendered = false;
    struct Finish {
        bool& rendered;
        std::optional<CompositorChain>& chain;
        std::optional<NYLpp::Texture>& reduced;
        NYLpp::Texture& target;
        NYLpp::ThreadLocalStorage& storage;
        ~Finish()
        {
            if (chain) {
                chain->clear(storage);
                chain.reset();
            }
            // Nothing was drawn into the reduced texture when no view was
            // selected: the target keeps what it holds.
            if (reduced && rendered) {
                target.blitFrom(*reduced, 1);
                reduced.reset();
            }
        }
    } finish{rendered, defaultChain, reduced, target, storage};

    std::vector<ecs::Entity> views;
    registry.view<ecs::Camera, ecs::Mask>().each([&](ecs::Entity entity, ecs::Camera&, ecs::Mask& mask) {
        if (mask.enabled && (mask.bits & std::uint32_t(viewMask)) != 0)
            views.push_back(entity);
    });
    std::sort(views.begin(), views.end(), [&](ecs::Entity a, ecs::Entity b) {
        return registry.get<ecs::Camera>(a).order < registry.get<ecs::Camera>(b).order;
    });
    for (const ecs::Entity entity : views) {
        Camera camera;
        camera.filter = maskFilter;
        cameraForView(registry, entity, camera);
        CompositorChain* chain = registry.try_get<CompositorChain>(entity);
        if (!chain) {
            if (!defaultChain) {
                defaultChain.emplace();
                defaultChain->add(-1, std::make_unique<BasicCompositor>(0, 8, true));
            }
            chain = &*defaultChain;
        }
        rendered = true;
        chain->render(registry, camera, ratio, drawing, storage);
    }
}

} // namespace Zdk::KxRenderer
