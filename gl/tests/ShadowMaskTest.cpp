#include "gl/compositors/CompositorChain.h"
#include "gl/compositors/ShadowMask.h"
#include "gl/tests/GlStorageFixture.h"
#include "zdkqt/surfaces/HalfFloat.h"

#include "ecs/Registry.h"

namespace Zdk::KxRenderer {
namespace {

class ShadowMaskTest : public Testing::GlStorageTest {
protected:
    // Red and green of the published result at the view's centre.
    std::array<float, 2> result(CompositorChain& chain)
    {
        auto& texture = const_cast<NYLpp::Texture&>(chain.context().find(0));
        if (texture.isEmpty())
            return {-1.f, -1.f};
        std::vector<std::uint16_t> halves(std::size_t(texture.size()[0]) * texture.size()[1] * 2);
        texture.readInto(texture.wholeLevel(0), halves.data());
        const std::size_t centre = (std::size_t(texture.size()[1] / 2) * texture.size()[0] + texture.size()[0] / 2) * 2;
        return {Surfaces::halfToFloat(halves[centre]), Surfaces::halfToFloat(halves[centre + 1])};
    }
};

TEST_F(ShadowMaskTest, AccumulatesEveryLightStepByStepAndRestartsOnChange)
{
    std::vector<EnvironmentLight> lights{{{0.f, 1.f, 0.f}, 1.f}, {{1.f, 1.f, 0.f}, 0.5f}, {{0.f, 1.f, 1.f}, 0.25f}};
    ecs::Registry registry;
    registry.ctx().emplace<Environment>(Environment{&lights, 0.f, false});
    auto mask = std::make_unique<ShadowMask>();
    ShadowMask* shadow = mask.get();
    shadow->setEnabled(true);
    ShadowMask::Parameters parameters;
    parameters.lightsPerStep = 2;
    shadow->setParameters(parameters);
    parameters.lightsPerStep = 0;
    EXPECT_THROW(shadow->setParameters(parameters), std::invalid_argument);

    CompositorChain chain;
    chain.add(1, std::move(mask));
    Camera camera;
    camera.viewport = {0, 0, 16, 16};
    NYLpp::Texture target(storage(), NYLpp::Texture2DDesc{16, 16, 0, NYLpp::FormatRGBA8});

    chain.render(registry, camera, 1.f, target, storage());
    EXPECT_TRUE(shadow->hasPendingSamples());
    // A background pixel has no slope: nothing is lit, every intensity counts.
    EXPECT_EQ(result(chain), (std::array<float, 2>{0.f, 1.5f}));
    chain.render(registry, camera, 1.f, target, storage());
    EXPECT_EQ(result(chain), (std::array<float, 2>{0.f, 1.75f})) << "the third light is counted too";
    chain.render(registry, camera, 1.f, target, storage());
    EXPECT_FALSE(shadow->hasPendingSamples());
    EXPECT_EQ(result(chain), (std::array<float, 2>{0.f, 1.75f})) << "a finished accumulation stays";

    camera.view(0, 3) = 1.f; // the view moved: start again
    chain.render(registry, camera, 1.f, target, storage());
    EXPECT_EQ(result(chain), (std::array<float, 2>{0.f, 1.5f}));

    shadow->setEnabled(false);
    shadow->restartAccumulation();
    chain.setMask(1);
    chain.render(registry, camera, 1.f, target, storage());
    EXPECT_EQ(result(chain), (std::array<float, 2>{0.f, 1.5f})) << "a disabled compositor does not run at all";
}

} // namespace
} // namespace Zdk::KxRenderer
