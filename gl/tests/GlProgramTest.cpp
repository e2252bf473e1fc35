#include "gl/base/GlBindings.h"
#include "gl/base/GlCallRecorder.h"
#include "gl/base/GlResourceCache.h"
#include "gl/base/GlStateCache.h"
#include "gl/base/GlVertexBuffer.h"
#include "gl/tests/GlTestContext.h"

namespace Zdk {
namespace {

using Calls = std::vector<std::string>;
using NYLpp::SourcePiece;
using NYLpp::StageSource;

constexpr std::string_view vertexText = R"(#version 330
in vec3 in_position;
in vec2 in_uv0;
out vec2 uv;
void main() { uv = in_uv0; gl_Position = vec4(in_position, 1.0); }
)";

// B is declared first so that drivers enumerate it first; A sorts first.
constexpr std::string_view fragmentText = R"(#version 430
in vec2 uv;
out vec4 color;
uniform sampler2D B;
uniform sampler2D A;
uniform samplerCube C;
uniform float weights[3];
uniform vec4 tint;
layout(binding = 0, offset = 0) uniform atomic_uint counter;
void main() {
    atomicCounterIncrement(counter);
    color = tint * weights[2] + texture(B, uv) + texture(A, uv) + texture(C, vec3(uv, 1.0));
}
)";

const GlAttribBinding attribs[] = {{1, "in_position"}, {2, "in_normal"}, {6, "in_uv0"}, {0, nullptr}};

class GlProgramTest : public Testing::GlContextTest {
protected:
    GlResourceCache cache;
};

TEST_F(GlProgramTest, LinkSortsUniformsIntoTablesWithUnitsInDriverOrder)
{
    GlProgram* program = cache.vertexFragmentProgram(SourcePiece::literal(vertexText),
                                                     SourcePiece::literal(fragmentText), attribs);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->attribLocations()[2], -1) << "the program has no normal";
    EXPECT_NE(program->attribLocations()[1], -1);
    EXPECT_NE(program->attribLocations()[6], -1);

    ASSERT_EQ(program->samplerUniforms().size(), 3u);
    EXPECT_EQ(program->samplerUniforms()[0].name, "A");
    const GlUnitUniform* a = program->findSamplerUniform("A");
    const GlUnitUniform* b = program->findSamplerUniform("B");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->unit, b->unit);
    EXPECT_EQ(program->uniformLocation("A"), -1) << "samplers are not plain uniforms";
    EXPECT_NE(program->uniformLocation("tint"), -1);
    EXPECT_NE(program->uniformLocation("weights"), -1) << "arrays are known by their bare name";
    EXPECT_EQ(program->uniformLocation("tin"), -1) << "a prefix of a name is not the name";
    EXPECT_EQ(program->uniformLocation("tints"), -1);
    ASSERT_EQ(program->imageUniforms().size(), 1u);
    EXPECT_EQ(program->imageUniforms()[0].name, "counter") << "atomic counters share the image table";

    for (const auto* table : {&program->uniforms()})
        EXPECT_TRUE(std::is_sorted(table->begin(), table->end(),
                                   [](const auto& l, const auto& r) { return l.name < r.name; }));
}

TEST_F(GlProgramTest, CacheCompilesEachStageOnceAndSharesPrograms)
{
    static constexpr std::string_view otherFragment = "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    GlCallRecorder recorder;
    GlProgram* first = cache.vertexFragmentProgram(SourcePiece::literal(vertexText), SourcePiece::literal(fragmentText), attribs);
    GlProgram* second = cache.vertexFragmentProgram(SourcePiece::literal(vertexText), SourcePiece::literal(otherFragment), attribs);
    GlProgram* again = cache.vertexFragmentProgram(SourcePiece::literal(vertexText), SourcePiece::literal(fragmentText), attribs);
    EXPECT_EQ(recorder.callsNamed({"glCompileShader"}).size(), 3u);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, second);
    EXPECT_EQ(cache.programCount(), 2u);
}

TEST_F(GlProgramTest, FailedStagesAndLinksGiveNoProgramAndTheirLogs)
{
    static constexpr std::string_view broken = "#version 330\nout vec4 c;\nvoid main() { c = nonsense; }\n";
    EXPECT_EQ(cache.vertexFragmentProgram(SourcePiece::literal(vertexText), SourcePiece::literal(broken)), nullptr)
        << "never a program missing its fragment stage";
    EXPECT_EQ(cache.vertexFragmentProgram(SourcePiece::literal(vertexText), SourcePiece::literal(broken)), nullptr);

    GlProgramErrors errors;
    EXPECT_EQ(cache.programWithErrors({SourcePiece::literal(vertexText), {}, {}, {}, SourcePiece::literal(broken)},
                                      nullptr, {}, errors),
              nullptr);
    EXPECT_EQ(errors.code, 1);
    EXPECT_FALSE(errors.otherLog.empty());
    EXPECT_TRUE(errors.vertexLog.empty());

    // Both stages compile, but the fragment stage reads a varying the vertex
    // stage does not write with a matching type: the link fails.
    static constexpr std::string_view mismatched =
        "#version 330\nin vec3 uv;\nout vec4 c;\nvoid main() { c = vec4(uv, 1.0); }\n";
    GlProgramErrors linkErrors;
    EXPECT_EQ(cache.programWithErrors({SourcePiece::literal(vertexText), {}, {}, {}, SourcePiece::literal(mismatched)},
                                      nullptr, {}, linkErrors),
              nullptr);
    EXPECT_EQ(linkErrors.code, 2);
    EXPECT_FALSE(linkErrors.linkLog.empty());
    EXPECT_EQ(cache.programCount(), 0u) << "failed links are not cached";
    takeGlDebugErrors(); // the driver reports the failed compile and link too
}

TEST_F(GlProgramTest, TextureBindingsLandOnTheUniformsUnitsOnBothPaths)
{
    GlProgram* program = cache.vertexFragmentProgram(SourcePiece::literal(vertexText), SourcePiece::literal(fragmentText), attribs);
    ASSERT_NE(program, nullptr);
    std::uint32_t textures[2] = {};
    gl().GenTextures(2, textures);
    gl().BindTexture(GL_TEXTURE_2D, textures[0]);
    gl().BindTexture(GL_TEXTURE_CUBE_MAP, textures[1]);
    gl().BindTexture(GL_TEXTURE_CUBE_MAP, 0);
    gl().BindTexture(GL_TEXTURE_2D, 0);
    GlProgramScope scope(*program);
    const std::uint32_t unitA = std::uint32_t(program->findSamplerUniform("A")->unit);
    const std::uint32_t unitC = std::uint32_t(program->findSamplerUniform("C")->unit);
    for (const bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic" : "direct state access");
        forceClassicGlPaths(classic);
        GlCallRecorder recorder;
        {
            GlTextureBinding a(*program, "A", textures[0]);
            GlTextureBinding c(*program, "C", textures[1]);
            const auto expectedA = classic ? Calls{glCall("glActiveTexture", GL_TEXTURE0 + unitA),
                                                   glCall("glBindTexture", GL_TEXTURE_2D, textures[0])}
                                           : Calls{glCall("glBindTextureUnit", unitA, textures[0])};
            const auto expectedC = classic ? Calls{glCall("glActiveTexture", GL_TEXTURE0 + unitC),
                                                   glCall("glBindTexture", GL_TEXTURE_CUBE_MAP, textures[1])}
                                           : Calls{glCall("glBindTextureUnit", unitC, textures[1])};
            auto calls = recorder.callsNamed({"glActiveTexture", "glBindTexture", "glBindTextureUnit"});
            Calls expected = expectedA;
            expected.insert(expected.end(), expectedC.begin(), expectedC.end());
            EXPECT_EQ(calls, expected);
            EXPECT_EQ(a.sampler(), c.sampler()) << "one sampler object per state";
            EXPECT_EQ(a.sampler()->useCount, 2u);
            GlTextureBinding moved(std::move(a));
            a.release(); // a moved-from binding unbinds nothing
            EXPECT_EQ(moved.sampler()->useCount, 2u);
        }
        forceClassicGlPaths(false);
    }
    gl().DeleteTextures(2, textures);
}

TEST_F(GlProgramTest, SamplerStatesFillDefaultsAndShareObjects)
{
    const GlSamplerState empty = GlSamplerState::fromParams(nullptr, nullptr);
    EXPECT_EQ(empty.magFilter, std::uint32_t(GL_NEAREST));
    EXPECT_EQ(empty.wrapT, std::uint32_t(GL_REPEAT));
    const GlSamplerParam clampS[] = {{GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}};
    const GlSamplerState clamped = GlSamplerState::fromParams(std::begin(clampS), std::end(clampS));
    EXPECT_EQ(clamped.wrapT, std::uint32_t(GL_CLAMP_TO_EDGE));
    EXPECT_EQ(clamped.wrapR, std::uint32_t(GL_REPEAT));
    const GlSamplerParam trilinear[] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR}};
    EXPECT_EQ(GlSamplerState::fromParams(std::begin(trilinear), std::end(trilinear)).magFilter, std::uint32_t(GL_LINEAR));

    GlSamplerCache& samplers = cache.samplers();
    {
        GlCallRecorder recorder;
        GlSampler& plain = samplers.acquire(empty);
        EXPECT_EQ(recorder.callsNamed({"glSamplerParameteri", "glSamplerParameterf", "glSamplerParameterfv"}),
                  (Calls{glCall("glSamplerParameteri", plain.id, GL_TEXTURE_MIN_FILTER, GL_NEAREST),
                         glCall("glSamplerParameteri", plain.id, GL_TEXTURE_MAG_FILTER, GL_NEAREST)}));
        GlSamplerState negativeZeroBias = empty;
        negativeZeroBias.lodBias = -0.0f;
        EXPECT_EQ(&samplers.acquire(negativeZeroBias), &plain);
        GlSamplerState biased = empty;
        biased.lodBias = 0.5f;
        EXPECT_NE(&samplers.acquire(biased), &plain);
    }
    // A border colour in use makes a second request get its own sampler.
    GlSamplerState border = empty;
    border.wrapS = border.wrapT = GL_CLAMP_TO_BORDER;
    border.borderColor = {0, 0, 0, 1};
    GlSampler& first = samplers.acquire(border);
    ++first.useCount;
    GlSampler& second = samplers.acquire(border);
    EXPECT_NE(&first, &second);
    --first.useCount;
    border.borderColor = {1, 1, 1, 1};
    GlSampler& reused = samplers.acquire(border);
    EXPECT_TRUE(&reused == &first || &reused == &second);
    EXPECT_EQ(reused.state.borderColor, (std::array<float, 4>{1, 1, 1, 1}));
}

TEST_F(GlProgramTest, VertexBuffersBindOnlyTheSemanticsTheProgramUses)
{
    GlStateCache stateCache; // binds the context's vertex array object
    static const GlVertexAttrib layout[] = {{1, 3, 0, 0}, {2, 3, 12, 0}, {6, 2, 24, 0}, {0}};
    GlMesh mesh(100, layout, 0, 36);
    EXPECT_EQ(mesh.vertices().stride(), 32u);
    EXPECT_EQ(mesh.vertices().byteSize(), 3200u);
    std::vector<float> vertices(800, 0.f);
    std::vector<std::uint32_t> indices(36, 0);
    mesh.upload(indices.data(), vertices.data(), GL_STATIC_DRAW);

    static constexpr std::string_view plainFragment = "#version 330\nin vec2 uv;\nout vec4 c;\nvoid main() { c = vec4(uv, 0.0, 1.0); }\n";
    GlProgram* program = cache.vertexFragmentProgram(SourcePiece::literal(vertexText), SourcePiece::literal(plainFragment), attribs);
    ASSERT_NE(program, nullptr);
    GlProgramScope scope(*program);
    GlCallRecorder recorder;
    {
        GlVertexBinding binding(mesh, program->attribLocations());
        EXPECT_EQ(recorder.callsNamed({"glEnableVertexAttribArray"}).size(), 2u);
        binding.drawElements(GL_TRIANGLES);
        EXPECT_EQ(recorder.callsNamed({"glDrawElements"}),
                  Calls{glCall("glDrawElements", GL_TRIANGLES, 36, GL_UNSIGNED_INT, static_cast<const void*>(nullptr))});
    }
    EXPECT_EQ(recorder.callsNamed({"glDisableVertexAttribArray"}).size(), 2u);

    static const GlVertexAttrib outOfRange[] = {{14, 3, 0, 0}, {0}};
    GlVertexBuffer bad(3, outOfRange);
    recorder.clear();
    EXPECT_THROW(GlVertexBinding(bad, program->attribLocations()), std::out_of_range);
    EXPECT_EQ(recorder.take(), Calls{});
    static const GlVertexAttrib own[] = {{1, 2, 2400, 8}, {0}};
    EXPECT_EQ(GlVertexBuffer(100, own).byteSize(), 3200u);
}

} // namespace
} // namespace Zdk
