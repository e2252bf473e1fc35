#include "gl/base/GlCallRecorder.h"
#include "gl/base/GlDispatch.h"
#include "gl/nylpp/Buffer.h"
#include "gl/nylpp/Draw.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/RenderPass.h"
#include "gl/nylpp/ShaderInputs.h"
#include "gl/nylpp/Texture.h"
#include "gl/nylpp/VertexInput.h"
#include "gl/tests/GlStorageFixture.h"

namespace Zdk::NYLpp {
namespace {

using Calls = std::vector<std::string>;

constexpr std::string_view triangleVertex = R"(#version 330
layout(location = 0) in vec2 position;
void main() { gl_Position = vec4(position, 0.0, 1.0); }
)";

constexpr std::string_view colorFragment = R"(#version 330
uniform vec4 color;
out vec4 ocolor0;
void main() { ocolor0 = color; }
)";

constexpr std::string_view fullscreenVertex = R"(#version 330
void main() {
    vec2 uv = vec2(gl_VertexID == 2 ? 2.0 : 0.0, gl_VertexID == 1 ? 2.0 : 0.0);
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0);
}
)";

class DrawingTest : public Testing::GlStorageTest {
protected:
    std::vector<std::uint8_t> readRgba8(Texture& texture)
    {
        std::vector<std::uint8_t> pixels(std::size_t(texture.size()[0]) * texture.size()[1] * 4);
        texture.readInto(texture.wholeLevel(0), pixels.data());
        return pixels;
    }
};

TEST_F(DrawingTest, TriangleRendersInsideItsCornersOnly)
{
    Texture target(storage(), Texture2DDesc{32, 32, 0, FormatRGBA8});
    const float corners[] = {-1.f, -1.f, 1.f, -1.f, -1.f, 1.f}; // the lower-left half
    Buffer vertices(storage(), 0, sizeof(corners), corners);
    const VertexAttribute attributes[] = {{0, 0, FormatRG32F, 0, 0}};
    const VertexBufferBinding slots[] = {{&vertices, 0, 8, 0}};
    VertexInput input(storage(), attributes, slots);
    auto pipeline = storage().createPipeline({SourcePiece::literal(triangleVertex), SourcePiece::literal(colorFragment)});
    ASSERT_TRUE(pipeline->isValid());
    {
        RenderPass pass(storage(), Attachment(target, std::array<float, 4>{0, 0, 1, 1}));
        ShaderInputsHandle inputs(pipeline);
        const float red[] = {1, 0, 0, 1};
        inputs->uniform("color").setVec4(red);
        Draw::drawArrays(pass, *inputs, &input, nullptr, 3);
    }
    const auto pixels = readRgba8(target);
    auto at = [&](int x, int y) { return std::array<int, 4>{pixels[(y * 32 + x) * 4], pixels[(y * 32 + x) * 4 + 1], pixels[(y * 32 + x) * 4 + 2], pixels[(y * 32 + x) * 4 + 3]}; };
    EXPECT_EQ(at(2, 2), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(at(29, 29), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(DrawingTest, ComputeDispatchWritesItsImage)
{
    static constexpr std::string_view fill = R"(#version 430
layout(local_size_x = 8, local_size_y = 8) in;
layout(rgba8) uniform writeonly image2D target;
void main() {
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    imageStore(target, p, vec4(float(p.x) / 255.0, float(p.y) / 255.0, 0.0, 1.0));
}
)";
    auto pipeline = storage().createPipeline(ProgramDesc::compute(SourcePiece::literal(fill)));
    ASSERT_TRUE(pipeline->isValid());
    Texture target(storage(), Texture2DDesc{16, 8, 0, FormatRGBA8});
    {
        ShaderInputsHandle inputs(pipeline);
        inputs->setImage("target", target, ImageAccess::WriteOnly);
        storage().dispatchCompute(*inputs, 2, 1, 1);
    }
    const auto pixels = readRgba8(target);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(pixels[(y * 16 + x) * 4], x) << x << "," << y;
            ASSERT_EQ(pixels[(y * 16 + x) * 4 + 1], y);
        }
}

TEST_F(DrawingTest, RepeatedDrawsIssueOnlyWhatChanged)
{
    Texture target(storage(), Texture2DDesc{64, 32, 0, FormatRGBA8});
    auto pipeline = storage().createPipeline({SourcePiece::literal(fullscreenVertex), SourcePiece::literal(colorFragment)},
                                             {});
    const StateSetting points[] = {StateSetting::of(StateKey::Topology, 0)};
    auto pointPipeline = storage().createPipeline(
        {SourcePiece::literal(fullscreenVertex), SourcePiece::literal(colorFragment)}, {StateSettingList{1, points}});
    RenderPass pass(storage(), Attachment(target));
    ShaderInputsHandle inputs(pipeline);
    Draw::drawFullscreenTriangle(pass, *inputs);
    {
        GlCallRecorder recorder;
        Draw::drawFullscreenTriangle(pass, *inputs);
        EXPECT_EQ(recorder.take(), Calls{glCall("glDrawArrays", GL_TRIANGLES, 0, 3)});

        const StateSetting cull[] = {StateSetting::of(StateKey::CullMode, 2)};
        StateOverride override(storage(), cull);
        Draw::drawFullscreenTriangleWith(pass, *inputs, &override);
        EXPECT_EQ(recorder.callsNamed({"glEnable"}), Calls{glCall("glEnable", GL_CULL_FACE)});
        recorder.clear();
        Draw::drawFullscreenTriangle(pass, *inputs);
        EXPECT_EQ(recorder.callsNamed({"glDisable"}), Calls{glCall("glDisable", GL_CULL_FACE)})
            << "after an override the pipeline's own state is issued again";

        recorder.clear();
        pass.setScissor({4, 4, 20, 10});
        Draw::drawFullscreenTriangle(pass, *inputs);
        EXPECT_EQ(recorder.callsNamed({"glEnable", "glScissor"}),
                  (Calls{glCall("glEnable", GL_SCISSOR_TEST), glCall("glScissor", 4, 4, 16, 6)}));
        recorder.clear();
        pass.setScissor({10, 10, 74, 42}); // the target's size: the test goes off
        pass.setViewportF({0.5f, 0.5f, 32.9f, 16.9f});
        Draw::drawFullscreenTriangle(pass, *inputs);
        EXPECT_EQ(recorder.callsNamed({"glDisable", "glViewport"}),
                  (Calls{glCall("glDisable", GL_SCISSOR_TEST), glCall("glViewport", 0, 0, 32, 16)}));
    }
    ShaderInputsHandle pointInputs(pointPipeline);
    GlCallRecorder recorder;
    Draw::drawFullscreenTriangle(pass, *pointInputs);
    EXPECT_EQ(recorder.callsNamed({"glDrawArrays"}), Calls{glCall("glDrawArrays", GL_TRIANGLES, 0, 3)});
    Draw::drawArraysFrom(pass, *pointInputs, nullptr, 5, 0, 1, 7);
    EXPECT_EQ(recorder.callsNamed({"glDrawArrays"}).back(), glCall("glDrawArrays", GL_POINTS, 0, 5))
        << "a base instance with one instance is dropped";
}

TEST_F(DrawingTest, ShaderInputsArePooledLastInFirstOut)
{
    auto pipeline = storage().createPipeline({SourcePiece::literal(fullscreenVertex), SourcePiece::literal(colorFragment)});
    ShaderInputs* a = ShaderInputs::acquire(pipeline);
    ShaderInputs* b = ShaderInputs::acquire(pipeline);
    EXPECT_NE(a, b);
    a->addRef();
    a->release();
    EXPECT_EQ(a->useCount(), 1);
    a->release();
    b->release();
    ShaderInputs* again = ShaderInputs::acquire(pipeline);
    EXPECT_EQ(again, b);
    EXPECT_EQ(again->useCount(), 1);
    GlCallRecorder recorder;
    again->uniform("missing").setFloat(1.f);
    EXPECT_EQ(recorder.take(), Calls{glCall("glUniform1f", -1, 1.f)});
    again->release();
}

TEST_F(DrawingTest, FailedPipelineReportsItsLogsAndDrawsNothing)
{
    static constexpr std::string_view broken = "#version 330\nout vec4 c;\nvoid main() { c = nope; }\n";
    std::vector<std::uint32_t> stages;
    auto pipeline = storage().createPipeline(
        {SourcePiece::literal(fullscreenVertex), SourcePiece::literal(broken)}, {},
        [&](std::uint32_t stage, std::string_view log) {
            stages.push_back(stage);
            EXPECT_FALSE(log.empty());
        });
    EXPECT_FALSE(pipeline->isValid());
    ASSERT_FALSE(stages.empty());
    EXPECT_EQ(stages.front(), std::uint32_t(StagePixel));
    Texture target(storage(), Texture2DDesc{4, 4, 0, FormatRGBA8});
    RenderPass pass(storage(), Attachment(target));
    ShaderInputsHandle inputs(pipeline);
    GlCallRecorder recorder;
    Draw::drawFullscreenTriangle(pass, *inputs);
    EXPECT_EQ(recorder.callsNamed({"glDrawArrays"}), Calls{});
    takeGlDebugErrors(); // the driver reports the failed compile itself
}

TEST_F(DrawingTest, SetTextureNarrowsLevelsForSingleLevelFilteringAndRestoresThem)
{
    static constexpr std::string_view sampling = R"(#version 330
uniform sampler2D src;
out vec4 ocolor0;
void main() { ocolor0 = texture(src, vec2(0.5)); }
)";
    auto pipeline = storage().createPipeline({SourcePiece::literal(fullscreenVertex), SourcePiece::literal(sampling)});
    Texture source(storage(), Texture2DDesc{512, 512, 1, FormatRGBA8});
    ASSERT_EQ(source.levelCount(), 10u);
    GlCallRecorder recorder;
    ShaderInputs* inputs = ShaderInputs::acquire(pipeline);
    inputs->setTexture("src", source, 1, 2);
    EXPECT_EQ(recorder.callsNamed({"glTextureParameteri"}),
              (Calls{glCall("glTextureParameteri", source.name(), GL_TEXTURE_BASE_LEVEL, 0),
                     glCall("glTextureParameteri", source.name(), GL_TEXTURE_MAX_LEVEL, 0)}));
    EXPECT_EQ(recorder.callsNamed({"glSamplerParameteri"}).size(), 4u) << "min and three wraps (linear mag is GL's default)";
    recorder.clear();
    inputs->release();
    EXPECT_EQ(recorder.callsNamed({"glTextureParameteri"}),
              (Calls{glCall("glTextureParameteri", source.name(), GL_TEXTURE_BASE_LEVEL, 0),
                     glCall("glTextureParameteri", source.name(), GL_TEXTURE_MAX_LEVEL, 1000)}));
}

TEST(PipelineStateTest, SettingsEditTheStateByKey)
{
    PipelineState s;
    EXPECT_TRUE(s.isEnabled(GlProgramPointSize));
    EXPECT_FALSE(s.depthMask);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const StateSetting settings[] = {
        StateSetting::of(StateKey::Topology, 2),      StateSetting::of(StateKey::CullMode, 3),
        StateSetting::of(StateKey::DepthFunc, 8),     StateSetting::of(StateKey::BlendEquationRgb, 7),
        StateSetting::ofFloat(StateKey::PolygonOffsetFactor, nan),
        StateSetting::of(StateKey::Topology, 6),      StateSetting::of(StateKey::BlendSrcRgb, 99),
    };
    s.applySettings(settings);
    EXPECT_EQ(s.topology, std::uint32_t(GL_LINES_ADJACENCY)) << "the later setting wins";
    EXPECT_FALSE(s.isEnabled(GlCullFace));
    EXPECT_EQ(s.depthFunc, std::uint32_t(GL_LEQUAL));
    EXPECT_EQ(s.blendEquationRgb, 0u);
    EXPECT_TRUE(s.isEnabled(GlPolygonOffsetFill));
    EXPECT_EQ(s.blendSrcRgb, std::uint32_t(GL_ZERO));
    const StateSetting offAgain[] = {StateSetting::ofFloat(StateKey::PolygonOffsetFactor, 0.f),
                                     StateSetting::ofFloat(StateKey::PolygonOffsetUnits, 0.f)};
    s.applySettings(offAgain);
    EXPECT_FALSE(s.isEnabled(GlPolygonOffsetFill));

    const StateSetting ab[] = {StateSetting::of(StateKey::Blend, 1), StateSetting::of(StateKey::DepthTest, 1)};
    const StateSetting ba[] = {ab[1], ab[0]};
    EXPECT_NE((StateSettingList{2, ab}).hash(), (StateSettingList{2, ba}).hash());
    const StateSettingList lists[] = {{2, ab}, {0, nullptr}};
    EXPECT_NE(hashStateSettingLists(lists), hashStateSettingLists(std::span(lists, 1)))
        << "an empty list still enters the hash";
}

} // namespace
} // namespace Zdk::NYLpp
