#pragma once
// Draw items that renderables add for a pass, in eight buckets, and the
// record a draw item's function receives about where it is drawn.
#include "gl/compositors/Camera.h"
#include "gl/compositors/RenderTarget.h"
#include "gl/nylpp/PipelineState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Zdk::NYLpp {
class Pipeline;
class RenderPass;
class ShaderInputs;
class Texture;
class ThreadLocalStorage;
} // namespace Zdk::NYLpp

namespace Zdk::KxRenderer {

struct RendererParameters;

struct DrawItem {
    std::array<float, 6> bounds{1.f, 1.f, 1.f, -1.f, -1.f, -1.f}; // min x, y, z then max; no box by default
    std::shared_ptr<NYLpp::Pipeline> pipeline;
    std::function<void(NYLpp::ShaderInputs&, const NYLpp::StateOverride&, RendererParameters&)> draw;
    std::int32_t word = 0;
    std::int32_t faceMode = 0; // 0 one-sided, 1 two-sided in bucket 3's back-face step, 2 two-sided
};

class RenderQueue {
public:
    static constexpr std::size_t bucketCount = 8;

    // Bucket sizes are reserved from the hints and the hints raised to the
    // sizes seen when the queue ends.
    RenderQueue(std::int32_t passKind, std::array<std::uint64_t, bucketCount>* hints = nullptr);
    ~RenderQueue();
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    std::int32_t passKind = 0; // 0 colour pass, 1 shadow-mask depth passes, 2 depth pre-pass
    std::int32_t firstBucket = 0;
    std::int32_t lastBucket = 8;
    std::array<std::vector<DrawItem>, bucketCount> buckets;

private:
    std::array<std::uint64_t, bucketCount>* hints_;
};

struct ShadingExtras {
    const NYLpp::Texture* shadowMask = nullptr;
    std::int32_t accumulationStep = 0;
    std::uint64_t reserved[2] = {0, 0};
    std::int32_t count = 16;
};

struct RendererParameters {
    RendererParameters(NYLpp::RenderPass& pass, const RenderTarget& target, const Camera& camera, ShadingExtras& extras);

    NYLpp::RenderPass* pass;
    const RenderTarget* target;
    const Camera* camera;
    ShadingExtras* extras;
    std::int32_t faceSubpass = 0; // 0 all faces, 1 front faces only, 2 back faces only
    bool prepass = false;
    std::uint64_t scratch[3] = {0, 0, 0};

    const NYLpp::StateOverride& frontFacesOverride();
    const NYLpp::StateOverride& backFacesOverride();
    Rect pixelRect() const { return target->pixelRect(*camera); }

private:
    std::optional<NYLpp::StateOverride> front_;
    std::optional<NYLpp::StateOverride> back_;
};

struct RenderRequest {
    Camera camera;
    RenderTarget target;
    Eigen::Matrix4f model = Eigen::Matrix4f::Identity();
};

// Something the viewport draws: it adds its draw items for a request.
class Renderable {
public:
    virtual ~Renderable() = default;
    virtual void render(RenderQueue& queue, const RenderRequest& request, NYLpp::ThreadLocalStorage& storage) = 0;
};

} // namespace Zdk::KxRenderer
