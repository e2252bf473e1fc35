#include "gl/compositors/ShadowMask.h"

#include "gl/base/GlHash.h"
#include "gl/compositors/CompositorContext.h"
#include "gl/compositors/DrawList.h"
#include "gl/compositors/FullscreenShaders.h"
#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include "ecs/Handle.h"
#include "ecs/Registry.h"
#include "ecs/SceneComponents.h"

#include <Eigen/Geometry>
#include <Eigen/LU>

#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace Zdk::KxRenderer {

struct ShadowMask::Impl {
    Parameters parameters;
    bool pending = false;
    bool dirty = true;
    bool continuousSceneUpdate = false;
    std::int32_t stepCounter = 0;
    bool enabled = false;
    bool renderOnlyOnChange = false;
    std::int64_t nextLight = 0;
    std::uint64_t stateHash = 0;
    std::array<float, 6> sceneBounds{};
    Eigen::Matrix4f invMVP = Eigen::Matrix4f::Identity();
    std::shared_ptr<NYLpp::Pipeline> pipeline;
    NYLpp::Texture sceneDepth;
    NYLpp::Texture sceneNormal;
    NYLpp::Texture shadowMap;
    std::array<std::uint64_t, RenderQueue::bucketCount> queueHints{};

    void resetBounds() { sceneBounds = {FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, -FLT_MAX}; }
};

namespace {

const Environment* environmentOf(ecs::Registry& registry)
{
    if (const auto* e = registry.ctx().find<Environment>())
        return e;
    const Environment* last = nullptr;
    registry.view<Environment>().each([&](Environment& e) { last = &e; });
    return last;
}

void ensureTexture(NYLpp::ThreadLocalStorage& storage, NYLpp::Texture& texture, const NYLpp::Texture2DDesc& desc)
{
    if (!texture.isEmpty() && texture.desc2D() == desc)
        return;
    NYLpp::TextureDesc full = NYLpp::TextureDesc::fromDesc2D(desc, 5);
    if (NYLpp::pixelFormatInfo(desc.format).componentType == NYLpp::ComponentType::Depth)
        full.usage = 9;
    texture = NYLpp::Texture(storage, full);
}

std::uint64_t stateHashOf(const ShadowMask::Parameters& p, const Camera& camera, const RenderTarget& target,
                          ecs::Registry& registry)
{
    std::uint64_t h = 0;
    hashCombine(h, std::uint32_t(target.width));
    hashCombine(h, std::uint32_t(target.height));
    for (int i = 0; i < 16; ++i)
        hashCombine(h, floatHashWord(camera.view.data()[i]));
    hashCombine(h, std::uint64_t(std::int64_t(camera.kind)));
    hashCombine(h, floatHashWord(camera.fov));
    hashCombine(h, floatHashWord(camera.aspect));
    if (camera.kind == 1) {
        hashCombine(h, floatHashWord(camera.width));
        hashCombine(h, floatHashWord(camera.height));
    }
    for (const float v : {p.bias, p.slopeBias, p.jitter, p.normalShadowed, p.normalLit})
        hashCombine(h, floatHashWord(v));
    hashCombine(h, std::uint32_t(p.mask));
    registry.view<ecs::Mask, ecs::Transform, ecs::Handle<Renderable>>().each(
        [&](ecs::Entity entity, ecs::Mask& mask, ecs::Transform&, ecs::Handle<Renderable>&) {
            if (mask.bits & std::uint32_t(p.mask))
                hashCombine(h, ecs::toIntegral(entity));
        });
    return h;
}

Camera lightCamera(const Eigen::Vector3f& d, std::int32_t mask, std::array<float, 6> bounds)
{
    // An empty scene has no box: a unit box around the origin stands in.
    if (bounds[0] > bounds[3])
        bounds = {-1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    const Eigen::Vector3f f = -d;
    Eigen::Vector3f s = f.cross(Eigen::Vector3f::UnitY());
    if (s.squaredNorm() < 1e-6f)
        s = Eigen::Vector3f::UnitX();
    if (s.squaredNorm() > 0.f)
        s.normalize();
    const Eigen::Vector3f u = s.cross(f);
    Eigen::Matrix4f view = Eigen::Matrix4f::Identity();
    view.block<1, 3>(0, 0) = s.transpose();
    view.block<1, 3>(1, 0) = u.transpose();
    view.block<1, 3>(2, 0) = -f.transpose();
    view(0, 3) = -s.dot(d);
    view(1, 3) = -u.dot(d);
    view(2, 3) = f.dot(d);
    Eigen::Vector3f lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (int k = 0; k < 8; ++k) {
        const Eigen::Vector4f corner((k & 1) ? bounds[3] : bounds[0], (k & 2) ? bounds[4] : bounds[1],
                                     (k & 4) ? bounds[5] : bounds[2], 1.f);
        const Eigen::Vector3f p = (view * corner).head<3>();
        lo = lo.cwiseMin(p);
        hi = hi.cwiseMax(p);
    }
    Camera camera;
    orthographicMatrix(camera, lo.x(), hi.x(), lo.y(), hi.y(), lo.z() + 1.f, hi.z() + 1.f);
    camera.view = view;
    camera.mask = mask;
    camera.viewport = {0, 0, 1024, 1024};
    return camera;
}

} // namespace

ShadowMask::ShadowMask()
    : impl_(std::make_unique<Impl>())
{
    impl_->resetBounds();
}

ShadowMask::~ShadowMask() = default;

void ShadowMask::setEnabled(bool enabled) { impl_->enabled = enabled; }

void ShadowMask::setParameters(const Parameters& parameters)
{
    if (parameters.lightsPerStep <= 0)
        throw std::invalid_argument("the shadow mask processes at least one light per step");
    impl_->parameters = parameters;
}

void ShadowMask::restartAccumulation() { impl_->dirty = true; }
void ShadowMask::setContinuousSceneUpdate(bool continuous) { impl_->continuousSceneUpdate = continuous; }
void ShadowMask::setRenderOnlyOnChange(bool onlyOnChange) { impl_->renderOnlyOnChange = onlyOnChange; }
bool ShadowMask::hasPendingSamples() const { return impl_->pending && impl_->enabled; }
bool ShadowMask::isEnabled() const { return impl_->enabled; }

Rect ShadowMask::outputSize(const Rect&, const Camera& camera, const RenderTarget&, CompositorContext&) const
{
    return camera.viewport;
}

void ShadowMask::render(const NYLpp::Texture&, const Camera& camera, const RenderTarget& target, NYLpp::Texture&,
                        CompositorContext& context)
{
    Impl& m = *impl_;
    const Environment* environment = environmentOf(*context.registry());
    const std::size_t lightCount = environment && environment->lights ? environment->lights->size() : 0;
    if (m.enabled && lightCount > 0) {
        const std::uint64_t h = stateHashOf(m.parameters, camera, target, *context.registry());
        m.dirty = !m.dirty && h == m.stateHash ? context.find(0).isEmpty() : true;
        if (m.renderOnlyOnChange) {
            if (!m.dirty)
                return;
            m.nextLight = 0;
        } else if (m.dirty) {
            m.nextLight = 0;
        }
        // Every light is counted: the last step takes the lights that remain
        // even when they are fewer than a whole step.
        m.pending = m.nextLight < std::int64_t(lightCount);
        if (m.pending) {
            m.stateHash = h;
            NYLpp::ThreadLocalStorage& storage = *context.storage();
            const auto width = std::uint32_t(target.width), height = std::uint32_t(target.height);
            NYLpp::Texture& result =
                context.texture(TextureKey(0), 0, NYLpp::Texture2DDesc{width, height, 0, NYLpp::FormatRG16F});
            if (m.dirty || m.continuousSceneUpdate) {
                if (m.dirty)
                    m.stepCounter = 0;
                Camera sceneCamera = camera;
                sceneCamera.mask = m.parameters.mask;
                const RenderTarget sceneTarget({target.width, target.height}, NYLpp::FormatDepth32, target.scale, 2);
                RenderQueue queue(1, &m.queueHints);
                context.collectRenderables(queue, sceneCamera, sceneTarget);
                m.invMVP = (sceneCamera.projection * sceneCamera.view).inverse();
                m.resetBounds();
                for (const DrawItem& item : queue.buckets[2])
                    for (int a = 0; a < 3; ++a) {
                        m.sceneBounds[a] = std::min(m.sceneBounds[a], item.bounds[a]);
                        m.sceneBounds[a + 3] = std::max(m.sceneBounds[a + 3], item.bounds[a + 3]);
                    }
                ensureTexture(storage, m.sceneDepth, {width, height, 0, NYLpp::FormatDepth32});
                ensureTexture(storage, m.sceneNormal, {width, height, 0, NYLpp::FormatRGBA16F});
                NYLpp::RenderPass pass(storage, NYLpp::Attachment(m.sceneNormal, std::array<float, 4>{0, 0, 0, 0}),
                                       NYLpp::DepthAttachment(m.sceneDepth, 1.f));
                drawOpaqueFrontToBack(pass, queue, sceneCamera, sceneTarget, m.stepCounter);
            }
            if (!m.pipeline) {
                const NYLpp::StateSetting additive[] = {
                    NYLpp::StateSetting::of(NYLpp::StateKey::Blend, 1), NYLpp::StateSetting::of(NYLpp::StateKey::BlendSrcRgb, 1),
                    NYLpp::StateSetting::of(NYLpp::StateKey::BlendDstRgb, 1), NYLpp::StateSetting::of(NYLpp::StateKey::BlendSrcAlpha, 1),
                    NYLpp::StateSetting::of(NYLpp::StateKey::BlendDstAlpha, 1)};
                m.pipeline = storage.createPipeline({NYLpp::SourcePiece::literal(fullscreenVertexShader()),
                                                     NYLpp::SourcePiece::literal(shadowMaskFragmentShader())},
                                                    {NYLpp::StateSettingList{5, additive}});
            }
            const float jitter = m.parameters.jitter / 1024.f;
            const float jitterSize[2] = {jitter, jitter};
            ensureTexture(storage, m.shadowMap, {1024, 1024, 0, NYLpp::FormatDepth32});
            Eigen::Matrix3f rotation =
                Eigen::AngleAxisf(environment->rotation * 2.f * float(M_PI), Eigen::Vector3f::UnitY()).toRotationMatrix();
            if (environment->followCamera)
                rotation = camera.view.block<3, 3>(0, 0).transpose() * rotation;
            const std::int64_t step = std::min<std::int64_t>(m.parameters.lightsPerStep,
                                                             std::int64_t(lightCount) - m.nextLight);
            for (std::int64_t i = 0; i < step; ++i) {
                const EnvironmentLight& light = (*environment->lights)[std::size_t(m.nextLight++)];
                const Eigen::Vector3f d = rotation * light.direction;
                const Camera lightCam = lightCamera(d, m.parameters.mask, m.sceneBounds);
                const RenderTarget lightTarget({1024, 1024}, NYLpp::FormatDepth32, {1.f, 1.f}, 2);
                const Eigen::Matrix4f lightMatrix = lightCam.projection * lightCam.view;
                {
                    RenderQueue queue(1, &m.queueHints);
                    context.collectRenderables(queue, lightCam, lightTarget);
                    NYLpp::RenderPass pass(storage, std::span<const NYLpp::Attachment>(),
                                           NYLpp::DepthAttachment(m.shadowMap, 1.f));
                    drawOpaqueFrontToBack(pass, queue, lightCam, lightTarget, m.stepCounter);
                }
                std::optional<std::array<float, 4>> clear;
                if (m.dirty && i == 0)
                    clear = std::array<float, 4>{0, 0, 0, 0};
                NYLpp::RenderPass pass(storage, NYLpp::Attachment(result, clear));
                NYLpp::ShaderInputsHandle inputs(m.pipeline);
                inputs->uniform("invMVP").setMat4(m.invMVP.data());
                inputs->uniform("light_matrix").setMat4(lightMatrix.data());
                inputs->uniform("light_intensity").setFloat(light.intensity);
                inputs->uniform("jitterSize").setVec2(jitterSize);
                inputs->uniform("bias").setFloat(m.parameters.bias);
                inputs->uniform("slope_bias").setFloat(m.parameters.slopeBias);
                inputs->uniform("normal_shadowed").setFloat(m.parameters.normalShadowed);
                inputs->uniform("normal_lit").setFloat(m.parameters.normalLit);
                inputs->setTexture("smSampler", m.shadowMap, 0, 2);
                inputs->setTexture("sceneZSampler", m.sceneDepth, 0, 2);
                inputs->setTexture("sceneNormalWSampler", m.sceneNormal, 0, 2);
                NYLpp::Draw::drawFullscreenTriangle(pass, *inputs);
            }
            if (m.continuousSceneUpdate)
                ++m.stepCounter;
            m.dirty = false;
        }
    }
    if (m.dirty)
        context.remove(TextureKey(0));
}

} // namespace Zdk::KxRenderer
