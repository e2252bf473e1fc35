#include "gl/base/GlCallRecorder.h"
#include "gl/base/GlStateCache.h"
#include "gl/tests/GlTestContext.h"

#include <cmath>
#include <limits>

namespace Zdk {
namespace {

using Calls = std::vector<std::string>;

class GlStateCacheTest : public Testing::GlContextTest {};

TEST_F(GlStateCacheTest, ConstructionIssuesTheWholeDefaultStateExceptTheViewport)
{
    GlCallRecorder recorder;
    GlStateCache cache;
    auto calls = recorder.take();
    ASSERT_EQ(calls.size(), 17u);
    EXPECT_EQ(calls[0].rfind("glGenVertexArrays(1,", 0), 0u);
    const Calls expected{
        glCall("glDisable", GL_SCISSOR_TEST), glCall("glDisable", GL_BLEND),
        glCall("glDisable", GL_PROGRAM_POINT_SIZE), glCall("glDisable", GL_DEPTH_TEST),
        glCall("glDisable", GL_CULL_FACE), glCall("glDisable", GL_FRAMEBUFFER_SRGB),
        glCall("glDisable", GL_POLYGON_OFFSET_FILL), glCall("glDisable", GL_LINE_SMOOTH),
        glCall("glDisable", GL_TEXTURE_CUBE_MAP_SEAMLESS), glCall("glColorMask", GLboolean(1), GLboolean(1), GLboolean(1), GLboolean(1)),
        glCall("glDepthMask", GLboolean(1)), glCall("glCullFace", GL_BACK), glCall("glDepthFunc", GL_LESS),
        glCall("glClearColor", 0.f, 0.f, 0.f, 0.f), glCall("glClearDepth", 1.0),
        glCall("glBindVertexArray", cache.vertexArray()),
    };
    EXPECT_EQ(Calls(calls.begin() + 1, calls.end()), expected);
    // GL and cache agree: the default state costs nothing afterwards.
    cache.apply(GlRenderState{});
    EXPECT_EQ(recorder.take(), Calls{});
}

TEST_F(GlStateCacheTest, ApplyIssuesOnlyWhatChanges)
{
    GlStateCache cache;
    struct Case {
        const char* what;
        void (*edit)(GlRenderState&);
        Calls expected;
    };
    const std::vector<Case> cases{
        {"an enable bit beyond the list", [](GlRenderState& s) { s.enables |= 1u << 12; }, {}},
        {"blend factors while blending is off", [](GlRenderState& s) { s.blendSrcRgb = GL_SRC_ALPHA; }, {}},
        {"viewport", [](GlRenderState& s) { s.viewport = {0, 0, 64, 32}; }, {glCall("glViewport", 0, 0, 64, 32)}},
        {"equal blend equations and factors",
         [](GlRenderState& s) {
             s.enables |= GlBlend;
             s.blendEquationRgb = s.blendEquationAlpha = GL_MAX;
             s.blendSrcRgb = s.blendSrcAlpha = GL_SRC_ALPHA;
             s.blendDstRgb = s.blendDstAlpha = GL_ONE_MINUS_SRC_ALPHA;
         },
         {glCall("glEnable", GL_BLEND), glCall("glBlendEquation", GL_MAX),
          glCall("glBlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)}},
        {"separate blend equations and factors",
         [](GlRenderState& s) {
             s.enables |= GlBlend;
             s.blendEquationAlpha = GL_MAX;
             s.blendSrcAlpha = GL_ZERO;
         },
         {glCall("glEnable", GL_BLEND), glCall("glBlendEquationSeparate", GL_FUNC_ADD, GL_MAX),
          glCall("glBlendFuncSeparate", GL_ONE, GL_ZERO, GL_ZERO, GL_ZERO)}},
        {"depth and culling",
         [](GlRenderState& s) {
             s.depthMask = false;
             s.cullFace = GL_FRONT;
             s.depthFunc = GL_LEQUAL;
             s.colorMask = 5;
         },
         {glCall("glColorMask", GLboolean(1), GLboolean(0), GLboolean(1), GLboolean(0)),
          glCall("glDepthMask", GLboolean(0)), glCall("glCullFace", GL_FRONT), glCall("glDepthFunc", GL_LEQUAL)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GlRenderState wanted;
        c.edit(wanted);
        GlCallRecorder recorder;
        cache.apply(wanted);
        EXPECT_EQ(recorder.take(), c.expected);
        cache.apply(wanted);
        EXPECT_EQ(recorder.take(), Calls{}) << "a second apply of the same state";
        cache.apply(GlRenderState{}); // back to the start for the next case
    }
}

TEST_F(GlStateCacheTest, ResyncReissuesScissorAndBlendOnlyOnceTheyAreEnabledAgain)
{
    GlStateCache cache;
    GlRenderState scissored;
    scissored.enables = GlScissorTest;
    scissored.scissor = {1, 2, 3, 4};
    cache.apply(scissored);
    cache.apply(GlRenderState{});
    cache.resync();
    GlCallRecorder recorder;
    cache.apply(scissored);
    EXPECT_EQ(recorder.take(), (Calls{glCall("glEnable", GL_SCISSOR_TEST), glCall("glScissor", 1, 2, 3, 4)}));
}

TEST_F(GlStateCacheTest, ClearComparesOnlyTheValuesItsMaskUses)
{
    GlStateCache cache;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GlCallRecorder recorder;
    cache.clear({nan, 0.f, 0.f, 0.f}, 1.f, GL_COLOR_BUFFER_BIT);
    cache.clear({nan, 0.f, 0.f, 0.f}, 1.f, GL_COLOR_BUFFER_BIT);
    auto calls = recorder.callsNamed({"glClearColor"});
    EXPECT_EQ(calls.size(), 2u) << "a NaN component never compares equal";
    recorder.clear();
    cache.clear({0.5f, 0.5f, 0.5f, 0.5f}, 0.25f, GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(recorder.take(), (Calls{glCall("glClearDepth", 0.25), glCall("glClear", GL_DEPTH_BUFFER_BIT)}));
    cache.setPointSize(std::numeric_limits<float>::infinity());
    EXPECT_EQ(recorder.take(), Calls{});
    cache.setPointSize(2.f);
    cache.setPointSize(2.f);
    EXPECT_EQ(recorder.take(), Calls{glCall("glPointSize", 2.f)});
}

} // namespace
} // namespace Zdk
