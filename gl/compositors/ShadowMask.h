#pragma once
// How much of the environment's directional lighting reaches each pixel of a
// view: per light an orthographic shadow map of the scene and a soft shadow
// test of every visible pixel, accumulated with additive blending into a
// two-channel float texture (red: lit fraction x intensity, green: the
// intensities) published in the compositor context under key 0. A few lights
// per frame; the accumulation restarts when the view, the parameters or the
// visible renderables change.
#include "gl/compositors/Compositor.h"

#include <Eigen/Core>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Zdk::KxRenderer {

struct EnvironmentLight {
    Eigen::Vector3f direction{0.f, 1.f, 0.f};
    float intensity = 1.f;
};

// The scene's environment: a registry context variable, or the last such
// component stored.
struct Environment {
    const std::vector<EnvironmentLight>* lights = nullptr;
    float rotation = 0.f; // fraction of a full turn about +Y
    bool followCamera = false;
};

class ShadowMask final : public Compositor {
public:
    struct Parameters {
        std::int64_t lightsPerStep = 1;
        float reserved = 100.f;
        float bias = 0.0025f;
        float slopeBias = 0.0005f;
        float jitter = 3.f;
        float normalShadowed = 0.f;
        float normalLit = 0.45f;
        std::int32_t mask = -1;
    };

    ShadowMask();
    ~ShadowMask() override;

    void setEnabled(bool enabled);
    // Refuses (std::invalid_argument) a non-positive number of lights per step.
    void setParameters(const Parameters& parameters);
    void restartAccumulation();
    void setContinuousSceneUpdate(bool continuous);
    void setRenderOnlyOnChange(bool onlyOnChange);
    bool hasPendingSamples() const;

    bool isEnabled() const override;
    int inputUsage() const override { return 1; }
    int targetKind() const override { return 2; }
    int depthUsage() const override { return 2; }
    NYLpp::PixelFormat outputFormat(NYLpp::PixelFormat requested, CompositorContext&) const override { return requested; }
    NYLpp::PixelFormat workingFormat(NYLpp::PixelFormat output, CompositorContext&) const override { return output; }
    Rect outputSize(const Rect& written, const Camera& camera, const RenderTarget& target,
                    CompositorContext& context) const override;
    Rect renderSize(const Rect&, const Camera&) const override { return emptyRect; }
    void render(const NYLpp::Texture& input, const Camera& camera, const RenderTarget& target, NYLpp::Texture& output,
                CompositorContext& context) override;
    void releaseGlResources(NYLpp::ThreadLocalStorage&) override {}

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace Zdk::KxRenderer
