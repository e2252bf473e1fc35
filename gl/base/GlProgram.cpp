#include "gl/base/GlProgram.h"

#include "gl/base/GlBootstrap.h"
#include "gl/base/GlDispatch.h"
#include "zdkqt/Logger.h"

#include <algorithm>
#include <cstring>

namespace Zdk {

namespace {

bool isSamplerType(std::uint32_t type)
{
    switch (type) {
    case GL_SAMPLER_1D: case GL_SAMPLER_2D: case GL_SAMPLER_3D: case GL_SAMPLER_CUBE:
    case GL_SAMPLER_1D_SHADOW: case GL_SAMPLER_2D_SHADOW: case GL_SAMPLER_1D_ARRAY: case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_BUFFER: case GL_SAMPLER_1D_ARRAY_SHADOW: case GL_SAMPLER_2D_ARRAY_SHADOW:
    case GL_INT_SAMPLER_1D: case GL_INT_SAMPLER_2D: case GL_INT_SAMPLER_3D: case GL_INT_SAMPLER_CUBE:
    case GL_INT_SAMPLER_1D_ARRAY: case GL_INT_SAMPLER_2D_ARRAY: case GL_INT_SAMPLER_BUFFER:
    case GL_UNSIGNED_INT_SAMPLER_1D: case GL_UNSIGNED_INT_SAMPLER_2D: case GL_UNSIGNED_INT_SAMPLER_3D:
    case GL_UNSIGNED_INT_SAMPLER_CUBE: case GL_UNSIGNED_INT_SAMPLER_1D_ARRAY: case GL_UNSIGNED_INT_SAMPLER_2D_ARRAY:
    case GL_UNSIGNED_INT_SAMPLER_BUFFER: return true;
    default: return false;
    }
}

bool isImageType(std::uint32_t type)
{
    switch (type) {
    case GL_IMAGE_1D: case GL_IMAGE_2D: case GL_IMAGE_3D: case GL_IMAGE_CUBE: case GL_IMAGE_BUFFER:
    case GL_IMAGE_1D_ARRAY: case GL_IMAGE_2D_ARRAY:
    case GL_INT_IMAGE_1D: case GL_INT_IMAGE_2D: case GL_INT_IMAGE_3D: case GL_INT_IMAGE_CUBE: case GL_INT_IMAGE_BUFFER:
    case GL_INT_IMAGE_1D_ARRAY: case GL_INT_IMAGE_2D_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_1D: case GL_UNSIGNED_INT_IMAGE_2D: case GL_UNSIGNED_INT_IMAGE_3D:
    case GL_UNSIGNED_INT_IMAGE_CUBE: case GL_UNSIGNED_INT_IMAGE_BUFFER: case GL_UNSIGNED_INT_IMAGE_1D_ARRAY:
    case GL_UNSIGNED_INT_IMAGE_2D_ARRAY: case GL_UNSIGNED_INT_ATOMIC_COUNTER: return true;
    default: return false;
    }
}

template <class Entry>
const Entry* findByName(const std::vector<Entry>& table, std::string_view name)
{
    auto it = std::lower_bound(table.begin(), table.end(), name,
                               [](const Entry& e, std::string_view key) { return std::string_view(e.name) < key; });
    return it != table.end() && it->name == name ? &*it : nullptr;
}

template <class Entry>
void sortByName(std::vector<Entry>& table)
{
    std::sort(table.begin(), table.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
}

} // namespace

std::uint32_t shaderStageType(std::int32_t slot)
{
    static constexpr std::array<std::uint32_t, 6> types{0, GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER,
                                                         GL_TESS_EVALUATION_SHADER, GL_GEOMETRY_SHADER,
                                                         GL_FRAGMENT_SHADER};
    return slot >= -1 && slot <= 4 ? types[slot + 1] : 0;
}

std::uint32_t compileGlShader(std::uint32_t type, std::string_view source, std::string* log)
{
    const auto& g = gl();
    const std::uint32_t shader = g.CreateShader(type);
    const char* text = source.data();
    const GLint length = GLint(source.size());
    g.ShaderSource(shader, 1, &text, &length);
    g.CompileShader(shader);
    GLint status = GL_FALSE;
    g.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    char buffer[4096] = {};
    g.GetShaderInfoLog(shader, 4095, nullptr, buffer);
    const std::size_t logLength = std::strlen(buffer);
    if (logLength != 0) {
        if (log)
            log->append(buffer, logLength);
        else
            glLogger().warning("") << std::string_view(buffer, logLength);
    }
    if (status == GL_FALSE) {
        g.DeleteShader(shader);
        return 0;
    }
    return shader;
}

GlProgram::GlProgram(GlSamplerCache* samplers)
    : id_(gl().CreateProgram())
    , samplers_(samplers)
{
    attribLocations_.fill(-1);
    samplerUniforms_.reserve(8);
    uniforms_.reserve(16);
}

GlProgram::~GlProgram()
{
    if (id_ != 0)
        gl().DeleteProgram(id_);
}

bool GlProgram::link(const std::array<std::uint32_t, 5>& shaders, const GlAttribBinding* attribBindings,
                     std::span<const GlOutputBinding> outputs, GlProgramErrors* errors)
{
    const auto& g = gl();
    for (const std::uint32_t shader : shaders)
        if (shader != 0)
            g.AttachShader(id_, shader);
    std::vector<const char*> varyings;
    for (const auto& output : outputs) {
        if (output.location == -1)
            varyings.push_back(output.name);
        else if (output.index != 0)
            g.BindFragDataLocationIndexed(id_, output.location, output.index, output.name);
        else
            g.BindFragDataLocation(id_, output.location, output.name);
    }
    if (!varyings.empty())
        g.TransformFeedbackVaryings(id_, GLsizei(varyings.size()), varyings.data(), GL_INTERLEAVED_ATTRIBS);
    return finishLink(attribBindings, errors);
}

bool GlProgram::linkSingle(std::uint32_t shader, GlProgramErrors* errors)
{
    gl().AttachShader(id_, shader);
    return finishLink(nullptr, errors);
}

bool GlProgram::finishLink(const GlAttribBinding* attribBindings, GlProgramErrors* errors)
{
    const auto& g = gl();
    g.LinkProgram(id_);
    GLint status = GL_FALSE;
    g.GetProgramiv(id_, GL_LINK_STATUS, &status);
    char buffer[4096] = {};
    g.GetProgramInfoLog(id_, 4095, nullptr, buffer);
    if (buffer[0] != 0) {
        if (errors) {
            errors->linkLog = buffer;
            if (status != GL_TRUE)
                errors->code = 2;
        } else {
            glLogger().warning("") << buffer;
        }
    }
    if (status == GL_FALSE) {
        // A failed link is reported as such even when the driver says nothing.
        if (errors && errors->code == 0)
            errors->code = 2;
        return false;
    }
    if (attribBindings) {
        attribLocations_.fill(-1);
        for (const GlAttribBinding* b = attribBindings; b->semantic != 0; ++b)
            if (b->semantic > 0 && std::size_t(b->semantic) < semanticCount)
                attribLocations_[b->semantic] = g.GetAttribLocation(id_, b->name);
    }
    GLint count = 0;
    g.GetProgramiv(id_, GL_ACTIVE_UNIFORMS, &count);
    uniforms_.reserve(std::size_t(count));
    std::int32_t nextSampler = 0;
    std::int32_t nextImage = 0;
    for (GLint index = 0; index < count; ++index) {
        char name[256] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        g.GetActiveUniform(id_, GLuint(index), 255, &length, &size, &type, name);
        GlUniformInfo info{name, g.GetUniformLocation(id_, name), size, type};
        // An array is known by its bare name ("weights" for "weights[0]"),
        // which GL accepts for its first element too; the table is sorted
        // by that name once, here.
        if (!info.name.empty() && info.name.back() == ']')
            info.name.resize(info.name.find('['));
        if (isSamplerType(type))
            samplerUniforms_.push_back({info, nextSampler++});
        else if (isImageType(type))
            imageUniforms_.push_back({info, nextImage++});
        else
            uniforms_.push_back(std::move(info));
    }
    sortByName(samplerUniforms_);
    sortByName(imageUniforms_);
    sortByName(uniforms_);
    linked_ = true;
    return true;
}

std::int32_t GlProgram::uniformLocation(std::string_view name) const
{
    const auto* entry = findByName(uniforms_, name);
    return entry ? entry->location : -1;
}

const GlUnitUniform* GlProgram::findSamplerUniform(std::string_view name) const
{
    return findByName(samplerUniforms_, name);
}

const GlUnitUniform* GlProgram::findImageUniform(std::string_view name) const
{
    return findByName(imageUniforms_, name);
}

GlProgramScope::GlProgramScope(const GlProgram& program)
    : program_(&program)
{
    gl().UseProgram(program.id());
}

GlProgramScope::~GlProgramScope()
{
    if (state_ != -1)
        gl().UseProgram(0);
}

void setUniformInt(std::int32_t location, std::int32_t value) { gl().Uniform1i(location, value); }
void setUniformUInt(std::int32_t location, std::uint32_t value) { gl().Uniform1ui(location, value); }
void setUniformFloat(std::int32_t location, float value) { gl().Uniform1f(location, value); }
void setUniformVec2(std::int32_t location, const float* value) { gl().Uniform2fv(location, 1, value); }
void setUniformVec3(std::int32_t location, const float* value) { gl().Uniform3fv(location, 1, value); }
void setUniformVec4(std::int32_t location, const float* value) { gl().Uniform4fv(location, 1, value); }
void setUniformUVec4(std::int32_t location, const std::uint32_t* value) { gl().Uniform4uiv(location, 1, value); }
void setUniformMat3(std::int32_t location, const float* value) { gl().UniformMatrix3fv(location, 1, GL_FALSE, value); }
void setUniformMat4(std::int32_t location, const float* value) { gl().UniformMatrix4fv(location, 1, GL_FALSE, value); }

} // namespace Zdk
