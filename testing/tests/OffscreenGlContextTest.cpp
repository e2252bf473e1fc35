#include "testing/OffscreenGlContext.h"

#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>

#include <gtest/gtest.h>

#include <array>

namespace {

using Zdk::Testing::OffscreenGlContext;

TEST(OffscreenGlContext, CreatesCoreProfile45)
{
    OffscreenGlContext gl;
    ASSERT_TRUE(gl.isValid());
    const auto format = gl.context().format();
    EXPECT_EQ(format.profile(), QSurfaceFormat::CoreProfile);
    EXPECT_GE(std::make_pair(format.majorVersion(), format.minorVersion()), std::make_pair(4, 5));
    EXPECT_FALSE(gl.renderer().isEmpty());
}

// Draws a triangle that covers the lower-left half of a framebuffer and reads
// back both halves: proves shaders, vertex arrays, framebuffers and readback.
TEST(OffscreenGlContext, DrawsIntoFramebuffer)
{
    OffscreenGlContext gl;
    ASSERT_TRUE(gl.isValid());
    auto* f = gl.context().extraFunctions();

    QOpenGLFramebufferObject fbo(64, 64);
    ASSERT_TRUE(fbo.bind());

    const char* vertexSource = R"(#version 450 core
        const vec2 corners[3] = vec2[](vec2(-1, -1), vec2(1, -1), vec2(-1, 1));
        void main() { gl_Position = vec4(corners[gl_VertexID], 0, 1); })";
    const char* fragmentSource = R"(#version 450 core
        out vec4 colour;
        void main() { colour = vec4(1, 0.5, 0, 1); })";

    auto compile = [&](GLenum stage, const char* source) {
        GLuint shader = f->glCreateShader(stage);
        f->glShaderSource(shader, 1, &source, nullptr);
        f->glCompileShader(shader);
        GLint ok = 0;
        f->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        EXPECT_TRUE(ok);
        return shader;
    };
    GLuint program = f->glCreateProgram();
    f->glAttachShader(program, compile(GL_VERTEX_SHADER, vertexSource));
    f->glAttachShader(program, compile(GL_FRAGMENT_SHADER, fragmentSource));
    f->glLinkProgram(program);
    GLint linked = 0;
    f->glGetProgramiv(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);

    GLuint vao = 0;
    f->glGenVertexArrays(1, &vao);
    f->glBindVertexArray(vao);
    f->glViewport(0, 0, 64, 64);
    f->glClearColor(0, 0, 1, 1);
    f->glClear(GL_COLOR_BUFFER_BIT);
    f->glUseProgram(program);
    f->glDrawArrays(GL_TRIANGLES, 0, 3);

    std::array<unsigned char, 4> inside{}, outside{};
    f->glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside.data());
    f->glReadPixels(56, 56, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside.data());
    EXPECT_EQ(f->glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(inside, (std::array<unsigned char, 4>{255, 128, 0, 255}));
    EXPECT_EQ(outside, (std::array<unsigned char, 4>{0, 0, 255, 255}));

    f->glDeleteVertexArrays(1, &vao);
    f->glDeleteProgram(program);
}

} // namespace
