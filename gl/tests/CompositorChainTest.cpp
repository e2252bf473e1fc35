#include "gl/compositors/BasicCompositor.h"
#include "gl/compositors/CompositorChain.h"
#include "gl/compositors/DrawList.h"
#include "gl/compositors/SceneViews.h"
#include "gl/nylpp/Buffer.h"
#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/VertexInput.h"
#include "gl/tests/GlStorageFixture.h"

#include "ecs/Handle.h"
#include "ecs/Registry.h"
#include "ecs/SceneComponents.h"

#include <Eigen/Geometry>

namespace Zdk::KxRenderer {
namespace {

using NYLpp::SourcePiece;

constexpr std::string_view cubeVertex = R"(#version 330
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 mvp;
out vec3 vnormal;
void main() { vnormal = normal; gl_Position = mvp * vec4(position, 1.0); }
)";

constexpr std::string_view cubeFragment = R"(#version 330
in vec3 vnormal;
out vec4 ocolor0;
void main() { ocolor0 = vec4(abs(vnormal), 1.0); }
)";

// A unit cube coloured by face normal: +-x red, +-y green, +-z blue.
class CubeRenderable final : public Renderable {
public:
    explicit CubeRenderable(NYLpp::ThreadLocalStorage& storage)
    {
        std::vector<float> data;
        const int axes[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
        for (int a = 0; a < 3; ++a)
            for (const float side : {-1.f, 1.f}) {
                const float quad[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
                for (const auto& q : quad) {
                    float p[3], n[3] = {0, 0, 0};
                    p[axes[a][0]] = side;
                    p[axes[a][1]] = q[0];
                    p[axes[a][2]] = q[1];
                    n[axes[a][0]] = side;
                    data.insert(data.end(), {p[0] * 0.5f, p[1] * 0.5f, p[2] * 0.5f, n[0], n[1], n[2]});
                }
            }
        vertices_ = NYLpp::Buffer(storage, 0, data.size() * sizeof(float), data.data());
        const NYLpp::VertexAttribute attributes[] = {{0, 0, 113, 0, 0}, {1, 0, 113, 12, 0}};
        const NYLpp::VertexBufferBinding slots[] = {{&vertices_, 0, 24, 0}};
        input_.emplace(storage, attributes, slots);
        const NYLpp::StateSetting depth[] = {NYLpp::StateSetting::of(NYLpp::StateKey::DepthTest, 1),
                                             NYLpp::StateSetting::of(NYLpp::StateKey::DepthWrite, 1)};
        pipeline_ = storage.createPipeline({SourcePiece::literal(cubeVertex), SourcePiece::literal(cubeFragment)},
                                           {NYLpp::StateSettingList{2, depth}});
    }

    void render(RenderQueue& queue, const RenderRequest& request, NYLpp::ThreadLocalStorage&) override
    {
        ++requests;
        DrawItem item;
        item.bounds = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
        item.pipeline = pipeline_;
        const Eigen::Matrix4f mvp = request.camera.projection * request.camera.view * request.model;
        item.draw = [this, mvp](NYLpp::ShaderInputs& inputs, const NYLpp::StateOverride& override,
                                RendererParameters& parameters) {
            parameters.target->applyViewport(*parameters.pass, *parameters.camera);
            inputs.uniform("mvp").setMat4(mvp.data());
            NYLpp::Draw::drawArrays(*parameters.pass, inputs, &*input_, &override, 36);
        };
        queue.buckets[0].push_back(std::move(item));
    }

    int requests = 0;

private:
    NYLpp::Buffer vertices_;
    std::optional<NYLpp::VertexInput> input_;
    std::shared_ptr<NYLpp::Pipeline> pipeline_;
};

Eigen::Matrix4f lookFrom(const Eigen::Vector3f& eye)
{
    const Eigen::Vector3f f = (-eye).normalized();
    const Eigen::Vector3f s = f.cross(Eigen::Vector3f::UnitY()).normalized();
    const Eigen::Vector3f u = s.cross(f);
    Eigen::Matrix4f world = Eigen::Matrix4f::Identity(); // camera to world
    world.block<3, 1>(0, 0) = s;
    world.block<3, 1>(0, 1) = u;
    world.block<3, 1>(0, 2) = -f;
    world.block<3, 1>(0, 3) = eye;
    return world;
}

Eigen::Matrix4f perspective(float fovY, float aspect, float n, float f)
{
    const float t = 1.f / std::tan(fovY / 2.f);
    Eigen::Matrix4f p = Eigen::Matrix4f::Zero();
    p(0, 0) = t / aspect;
    p(1, 1) = t;
    p(2, 2) = (f + n) / (n - f);
    p(2, 3) = 2.f * f * n / (n - f);
    p(3, 2) = -1.f;
    return p;
}

class CompositorChainTest : public Testing::GlStorageTest {
protected:
    std::array<int, 4> pixel(NYLpp::Texture& t, int x, int y)
    {
        std::vector<std::uint8_t> bytes(std::size_t(t.size()[0]) * t.size()[1] * 4);
        t.readInto(t.wholeLevel(0), bytes.data());
        const std::size_t i = (std::size_t(y) * t.size()[0] + x) * 4;
        return {bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
    }
};

TEST_F(CompositorChainTest, DefaultChainRendersTwoViewsOfACube)
{
    ecs::Registry registry;
    CubeRenderable cube(storage());
    const ecs::Entity object = registry.create();
    registry.emplace<ecs::Mask>(object, ecs::Mask{1, 1});
    registry.emplace<ecs::Transform>(object);
    registry.emplace<ecs::Handle<Renderable>>(object, &cube);

    // The left view looks along -x (a red face), the right one along -y (green).
    const std::pair<Eigen::Vector3f, std::array<std::int32_t, 4>> views[] = {
        {{3.f, 0.f, 0.f}, {0, 0, 64, 64}}, {{0.01f, 3.f, 0.f}, {64, 0, 128, 64}}};
    for (const auto& [eye, viewport] : views) {
        const ecs::Entity view = registry.create();
        ecs::Camera camera;
        camera.projection = perspective(0.8f, 1.f, 0.1f, 10.f);
        camera.viewport = viewport;
        registry.emplace<ecs::Camera>(view, camera);
        registry.emplace<ecs::Mask>(view, ecs::Mask{1, 1});
        ecs::Transform transform;
        transform.local = lookFrom(eye);
        registry.emplace<ecs::Transform>(view, transform);
    }
    NYLpp::Texture target(storage(), NYLpp::Texture2DDesc{128, 64, 0, NYLpp::FormatRGBA8});
    target.clear(std::array<float, 4>{0, 0, 0, 1});
    renderViews(1, {}, registry, 1.f, std::nullopt, target, storage());

    EXPECT_EQ(cube.requests, 2);
    const auto left = pixel(target, 32, 32);
    const auto right = pixel(target, 96, 32);
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[1], 30);
    EXPECT_GT(right[1], 200);
    EXPECT_LT(right[0], 30);
    EXPECT_EQ(pixel(target, 2, 2), (std::array<int, 4>{0, 0, 0, 255})) << "around the cube the target is kept";
    EXPECT_EQ(pixel(target, 125, 61), (std::array<int, 4>{0, 0, 0, 255}));
}

// A compositor that records what the chain asks of it.
class Probe final : public Compositor {
public:
    Probe(std::vector<std::string>& log, std::string name, int usage, bool enabled = true)
        : log_(log)
        , name_(std::move(name))
        , usage_(usage)
        , enabled_(enabled)
    {
    }
    bool isEnabled() const override
    {
        log_.push_back(name_ + ".isEnabled");
        return enabled_;
    }
    int inputUsage() const override { return usage_; }
    int targetKind() const override { return 0; }
    int depthUsage() const override { return 0; }
    NYLpp::PixelFormat outputFormat(NYLpp::PixelFormat f, CompositorContext&) const override { return f; }
    NYLpp::PixelFormat workingFormat(NYLpp::PixelFormat, CompositorContext&) const override
    {
        return NYLpp::FormatRGBA16F;
    }
    Rect outputSize(const Rect&, const Camera& camera, const RenderTarget&, CompositorContext&) const override
    {
        return camera.viewport;
    }
    Rect renderSize(const Rect& r, const Camera&) const override { return r; }
    void render(const NYLpp::Texture& input, const Camera&, const RenderTarget&, NYLpp::Texture& output,
                CompositorContext&) override
    {
        log_.push_back(name_ + ".render " + std::to_string(input.format()) + " -> " + std::to_string(output.format()));
    }
    void releaseGlResources(NYLpp::ThreadLocalStorage&) override {}

private:
    std::vector<std::string>& log_;
    std::string name_;
    int usage_;
    bool enabled_;
};

TEST_F(CompositorChainTest, ChainsRunActiveCompositorsInOrderThroughIntermediateTextures)
{
    std::vector<std::string> log;
    CompositorChain chain;
    chain.setMask(2);
    chain.add(1, std::make_unique<Probe>(log, "hidden", 0));
    chain.add(2, std::make_unique<Probe>(log, "scene", 1));
    chain.add(2 | 4, std::make_unique<Probe>(log, "tone", 0));
    EXPECT_EQ(chain.activeCompositors().size(), 2u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "hidden.isEnabled"), 0) << "the mask is tested first";
    log.clear();

    ecs::Registry registry;
    Camera camera;
    camera.viewport = {0, 0, 8, 8};
    NYLpp::Texture target(storage(), NYLpp::Texture2DDesc{8, 8, 0, NYLpp::FormatRGBA8});
    chain.render(registry, camera, 1.f, target, storage());
    const std::vector<std::string> renders(log.begin() + 2, log.end());
    EXPECT_EQ(renders, (std::vector<std::string>{"scene.render 0 -> 106", "tone.render 106 -> 55"}));
    EXPECT_EQ(chain.context().levelCount(), 1u) << "the frame level is gone again";

    chain.setMask(0);
    log.clear();
    chain.render(registry, camera, 1.f, target, storage());
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& s) { return s.ends_with("55"); }));
}

TEST_F(CompositorChainTest, ContextSharesTexturesByKeyWithinLevels)
{
    CompositorContext context;
    ecs::Registry registry;
    context.begin(registry, storage());
    const NYLpp::Texture2DDesc desc{4, 4, 0, NYLpp::FormatRGBA8};
    NYLpp::Texture& a = context.texture(TextureKey(std::string("a")), desc);
    EXPECT_EQ(&a, &context.texture(TextureKey(std::string("a")), desc));
    NYLpp::Texture& number = context.texture(TextureKey(1), 0, NYLpp::Texture2DDesc{4, 4, 0, NYLpp::FormatDepth32});
    EXPECT_EQ(number.desc().usage, 9u);
    EXPECT_EQ(&context.find(1), &number);
    EXPECT_TRUE(context.find(TextureKey(std::string("1"))).isEmpty()) << "a name is never a number";
    EXPECT_THROW(context.texture(TextureKey(2), 5, desc), std::out_of_range);
    context.end();
    EXPECT_TRUE(context.find(TextureKey(std::string("a"))).isEmpty()) << "the frame level took its textures along";
    EXPECT_FALSE(context.find(1).isEmpty());
    EXPECT_TRUE(context.remove(TextureKey(1)));
    EXPECT_FALSE(context.remove(TextureKey(1)));
}

TEST(DrawItemOrderTest, DepthOrderIsFarthestFirstAndStable)
{
    Camera camera; // at the origin looking down -z
    auto item = [](float z) {
        DrawItem d;
        d.bounds = {-1, -1, z - 1, 1, 1, z + 1};
        d.word = int(z);
        return d;
    };
    DrawItem empty;
    empty.word = 99;
    const std::vector<DrawItem> items{item(-2), item(-8), empty, item(-5), item(3)};
    std::vector<int> order;
    for (const auto& d : sortDrawItemsByDepth(items, camera, 0))
        order.push_back(d.word);
    EXPECT_EQ(order, (std::vector<int>{-8, -5, -2, 99, 3}));
    order.clear();
    for (const auto& d : sortDrawItemsByDepth(items, camera, 1))
        order.push_back(d.word);
    EXPECT_EQ(order, (std::vector<int>{-8, -5, 3, -2, 99})) << "squared distances 49, 16, 4, 1 and 0 for no box";
}

TEST(RenderTargetTest, LogicalRectanglesCoverTheirDevicePixels)
{
    const RenderTarget target({300, 150}, NYLpp::FormatRGBA8, {2.f, 2.f}, 0);
    EXPECT_EQ(target.pixelRect(Rect{0, 0, 100, 50}), (Rect{0, 0, 200, 100}));
    const RenderTarget oneAndHalf({300, 150}, NYLpp::FormatRGBA8, {1.5f, 1.5f}, 0);
    EXPECT_EQ(oneAndHalf.pixelRect(Rect{0, 0, 100, 50}), (Rect{0, 0, 150, 75}));
    const RenderTarget unit({300, 150}, NYLpp::FormatRGBA8, {1.f, 1.f}, 0);
    EXPECT_EQ(unit.pixelRect(Rect{-10, -10, 400, 400}), (Rect{0, 0, 300, 150}));
    EXPECT_EQ(unit.pixelRect(emptyRect), emptyRect);
    EXPECT_EQ(RenderTarget({301, 150}, NYLpp::FormatRGBA8, {2.f, 2.f}, 0).logicalRect(), (Rect{0, 0, 151, 75}));
    EXPECT_EQ(RenderTarget({300, 150}, NYLpp::FormatRGBA8, {1.25f, 1.25f}, 0).pixelRect(Rect{0, 0, 101, 10})[2], 127);
}

} // namespace
} // namespace Zdk::KxRenderer
