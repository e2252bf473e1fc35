#pragma once
// The one table through which every GL call of the renderer goes. After GL
// start-up the table holds GLEW's entry points; tests swap in a recording
// table (GlCallRecorder.h) to see exactly which calls an operation issues.
// Optional entry points the driver lacks stay null, and the code asks the
// table rather than GLEW whether it may use them.
#include <GL/glew.h>

#include <type_traits>

// Every GL function the renderer calls, without its "gl" prefix.
#define ZDK_GL_FUNCTIONS(X)                                                                                           \
    X(ActiveTexture) X(AttachShader) X(BindAttribLocation) X(BindBuffer) X(BindFragDataLocation)                      \
    X(BindFragDataLocationIndexed) X(BindFramebuffer) X(BindImageTexture) X(BindSampler) X(BindTexture)               \
    X(BindTextureUnit) X(BindVertexArray) X(BlendEquation) X(BlendEquationSeparate) X(BlendFunc)                      \
    X(BlendFuncSeparate) X(BlitFramebuffer) X(BufferData) X(BufferStorage) X(BufferSubData) X(Clear)                 \
    X(ClearBufferfv) X(ClearColor) X(ClearDepth) X(ClearTexImage) X(ClientWaitSync) X(ColorMask) X(CompileShader)    \
    X(CopyBufferSubData) X(CopyNamedBufferSubData) X(CreateProgram) X(CreateShader) X(CreateTextures) X(CullFace)    \
    X(DebugMessageCallback) X(DeleteBuffers) X(DeleteFramebuffers) X(DeleteProgram) X(DeleteSamplers)                 \
    X(DeleteShader) X(DeleteSync) X(DeleteTextures) X(DeleteVertexArrays) X(DepthFunc) X(DepthMask)                   \
    X(DetachShader) X(Disable) X(DisableVertexAttribArray) X(DispatchCompute) X(DrawArrays)                           \
    X(DrawArraysInstanced) X(DrawArraysInstancedBaseInstance) X(DrawBuffers) X(DrawElements)                          \
    X(DrawElementsInstanced) X(DrawElementsInstancedBaseInstance) X(Enable) X(EnableVertexAttribArray)               \
    X(FenceSync) X(Finish) X(Flush) X(FramebufferParameteri) X(FramebufferTexture2D) X(GenBuffers)                    \
    X(GenFramebuffers) X(GenSamplers) X(GenTextures) X(GenVertexArrays) X(GenerateMipmap) X(GenerateTextureMipmap)   \
    X(GetActiveUniform) X(GetAttribLocation) X(GetError) X(GetIntegerv) X(GetInternalformativ)                        \
    X(GetProgramInfoLog) X(GetProgramiv) X(GetShaderInfoLog) X(GetShaderiv) X(GetSynciv) X(GetTexImage)              \
    X(GetTexLevelParameteriv) X(GetTextureImage) X(GetTextureSubImage) X(GetUniformLocation) X(Hint)                  \
    X(InvalidateTexImage) X(LinkProgram) X(MapBuffer) X(MapBufferRange) X(MemoryBarrier) X(NamedBufferSubData)        \
    X(PatchParameteri) X(PixelStorei) X(PointSize) X(PolygonMode) X(PolygonOffset) X(ReadPixels)                      \
    X(SamplerParameterf) X(SamplerParameterfv) X(SamplerParameteri) X(Scissor) X(ShaderSource) X(TexBuffer)          \
    X(TexImage1D) X(TexImage2D) X(TexImage3D) X(TexPageCommitmentARB) X(TexParameteri) X(TexStorage2D)               \
    X(TexSubImage1D) X(TexSubImage2D) X(TexSubImage3D) X(TextureParameteri) X(TexturePageCommitmentEXT)             \
    X(TextureSubImage2D) X(TransformFeedbackVaryings) X(Uniform1f) X(Uniform1fv) X(Uniform1i) X(Uniform1iv)          \
    X(Uniform1ui) X(Uniform2fv) X(Uniform2iv) X(Uniform2uiv) X(Uniform3fv) X(Uniform3iv) X(Uniform3uiv)              \
    X(Uniform4fv) X(Uniform4iv) X(Uniform4uiv) X(UniformMatrix3fv) X(UniformMatrix4fv) X(UnmapBuffer)                \
    X(UseProgram) X(VertexAttribPointer) X(Viewport) X(WaitSync)

namespace Zdk {

struct GlDispatch {
#define ZDK_GL_MEMBER(name) std::decay_t<decltype(::gl##name)> name = nullptr;
    ZDK_GL_FUNCTIONS(ZDK_GL_MEMBER)
#undef ZDK_GL_MEMBER

    // Feature switches read where the renderer chooses a path. They start
    // from GLEW's extension flags and tests may force the classic branch.
    bool directStateAccess = false;
    bool sparseTexture = false;
    bool bindlessTexture = false;
    bool anisotropicFiltering = false;
};

// The table in use. Before GL start-up every entry is null.
inline const GlDispatch* g_glDispatch = nullptr;
const GlDispatch& emptyGlDispatch();

inline const GlDispatch& gl()
{
    return g_glDispatch ? *g_glDispatch : emptyGlDispatch();
}

// The table filled from GLEW's entry points; valid after initGlew succeeded.
const GlDispatch& loadedGlDispatch();

// Replaces the table in use and returns the previous one (tests only).
const GlDispatch* setGlDispatch(const GlDispatch* table);

// Makes every later lookup of the loaded table report direct state access as
// absent, so that the classic bind-to-edit branch runs (tests only).
void forceClassicGlPaths(bool classic);

} // namespace Zdk
