#pragma once
// One linked GL program with its interface read back after the link: the
// attribute location of each vertex semantic and every active uniform sorted
// by name into sampler, image and plain tables. Units are handed out to
// samplers and images in the order the driver enumerates them.
#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Zdk {

class GlSamplerCache;

struct GlUniformInfo {
    std::string name;
    std::int32_t location = -1;
    std::int32_t size = 0;
    std::uint32_t type = 0;
};

struct GlUnitUniform : GlUniformInfo {
    std::int32_t unit = 0;
};

struct GlProgramErrors {
    std::int32_t code = 0; // 0 none, 1 a stage failed to compile, 2 the link failed
    std::string vertexLog;
    std::string otherLog;
    std::string linkLog;
};

struct GlAttribBinding {
    std::int32_t semantic = 0; // 1-13; 0 ends the list
    const char* name = nullptr;
};

struct GlOutputBinding {
    const char* name = nullptr;
    std::int32_t location = 0; // -1: a transform-feedback varying
    std::int32_t index = 0;
};

// Slots 0-4: vertex, tessellation control, tessellation evaluation,
// geometry, fragment; -1 gives 0.
std::uint32_t shaderStageType(std::int32_t slot);

// Returns the shader name, or 0 when compilation failed (the shader is then
// deleted). The compile log is appended to `log`, or logged as a warning.
std::uint32_t compileGlShader(std::uint32_t type, std::string_view source, std::string* log);

class GlProgram {
public:
    static constexpr std::size_t semanticCount = 14;

    explicit GlProgram(GlSamplerCache* samplers);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool link(const std::array<std::uint32_t, 5>& shaders, const GlAttribBinding* attribBindings,
              std::span<const GlOutputBinding> outputs, GlProgramErrors* errors);
    bool linkSingle(std::uint32_t shader, GlProgramErrors* errors);

    std::int32_t uniformLocation(std::string_view name) const;
    const GlUnitUniform* findSamplerUniform(std::string_view name) const;
    const GlUnitUniform* findImageUniform(std::string_view name) const;

    std::uint32_t id() const { return id_; }
    bool isLinked() const { return linked_; }
    const std::array<std::int32_t, semanticCount>& attribLocations() const { return attribLocations_; }
    const std::vector<GlUnitUniform>& samplerUniforms() const { return samplerUniforms_; }
    const std::vector<GlUnitUniform>& imageUniforms() const { return imageUniforms_; }
    const std::vector<GlUniformInfo>& uniforms() const { return uniforms_; }
    GlSamplerCache* samplers() const { return samplers_; }

private:
    bool finishLink(const GlAttribBinding* attribBindings, GlProgramErrors* errors);

    std::uint32_t id_ = 0;
    std::array<std::int32_t, semanticCount> attribLocations_;
    std::vector<GlUnitUniform> samplerUniforms_;
    std::vector<GlUnitUniform> imageUniforms_;
    std::vector<GlUniformInfo> uniforms_;
    GlSamplerCache* samplers_ = nullptr;
    bool linked_ = false;
};

// glUseProgram for a scope.
class GlProgramScope {
public:
    explicit GlProgramScope(const GlProgram& program);
    ~GlProgramScope();
    GlProgramScope(const GlProgramScope&) = delete;
    GlProgramScope& operator=(const GlProgramScope&) = delete;

    const GlProgram& program() const { return *program_; }
    // Leaves the program in use when the scope ends.
    void keep() { state_ = -1; }

private:
    const GlProgram* program_;
    std::int32_t state_ = 0;
};

void setUniformInt(std::int32_t location, std::int32_t value);
void setUniformUInt(std::int32_t location, std::uint32_t value);
void setUniformFloat(std::int32_t location, float value);
void setUniformVec2(std::int32_t location, const float* value);
void setUniformVec3(std::int32_t location, const float* value);
void setUniformVec4(std::int32_t location, const float* value);
void setUniformUVec4(std::int32_t location, const std::uint32_t* value);
void setUniformMat3(std::int32_t location, const float* value);
void setUniformMat4(std::int32_t location, const float* value);

} // namespace Zdk
