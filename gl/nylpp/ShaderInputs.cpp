#include "gl/nylpp/ShaderInputs.h"

#include "gl/base/GlDispatch.h"
#include "gl/base/GlProgram.h"
#include "gl/nylpp/Buffer.h"
#include "gl/nylpp/Pipeline.h"
#include "gl/nylpp/Texture.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <algorithm>
#include <array>

namespace Zdk::NYLpp {

bool isLinearFilterMode(std::int32_t mode)
{
    return mode == 1 || mode == 4 || mode == 5;
}

bool isMipLinearFilterMode(std::int32_t mode)
{
    return mode == 3 || mode == 5;
}

std::uint32_t glWrapMode(std::int32_t code)
{
    switch (code) {
    case 1: return GL_MIRRORED_REPEAT;
    case 2: return GL_CLAMP_TO_EDGE;
    case 3: return GL_CLAMP_TO_BORDER;
    case 4: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

SamplerDesc::SamplerDesc(std::int32_t filterMode, std::int32_t wrapCode)
    : minFilter(isLinearFilterMode(filterMode) ? 1 : 0)
    , magFilter(isLinearFilterMode(filterMode) ? 1 : 0)
    , mipmapMode(isMipLinearFilterMode(filterMode) ? 1 : 0)
    , wrapS(wrapCode)
    , wrapT(wrapCode)
    , wrapR(wrapCode)
{
}

// Uniform setters: one GL call each at the handle's location.
void Uniform::setInt(std::int32_t v) const { gl().Uniform1i(location_, v); }
void Uniform::setUInt(std::uint32_t v) const { gl().Uniform1ui(location_, v); }
void Uniform::setFloat(float v) const { gl().Uniform1f(location_, v); }
void Uniform::setVec2(const float* v) const { gl().Uniform2fv(location_, 1, v); }
void Uniform::setVec3(const float* v) const { gl().Uniform3fv(location_, 1, v); }
void Uniform::setVec4(const float* v) const { gl().Uniform4fv(location_, 1, v); }
void Uniform::setIVec2(const std::int32_t* v) const { gl().Uniform2iv(location_, 1, v); }
void Uniform::setIVec3(const std::int32_t* v) const { gl().Uniform3iv(location_, 1, v); }
void Uniform::setIVec4(const std::int32_t* v) const { gl().Uniform4iv(location_, 1, v); }
void Uniform::setUVec2(const std::uint32_t* v) const { gl().Uniform2uiv(location_, 1, v); }
void Uniform::setUVec3(const std::uint32_t* v) const { gl().Uniform3uiv(location_, 1, v); }
void Uniform::setUVec4(const std::uint32_t* v) const { gl().Uniform4uiv(location_, 1, v); }
void Uniform::setMat3(const float* v) const { gl().UniformMatrix3fv(location_, 1, GL_FALSE, v); }
void Uniform::setMat4(const float* v) const { gl().UniformMatrix4fv(location_, 1, GL_FALSE, v); }
void Uniform::setIntArray(const std::int32_t* v, std::int32_t n) const { gl().Uniform1iv(location_, n, v); }
void Uniform::setFloatArray(const float* v, std::int32_t n) const { gl().Uniform1fv(location_, n, v); }
void Uniform::setVec2Array(const float* v, std::int32_t n) const { gl().Uniform2fv(location_, n, v); }
void Uniform::setVec3Array(const float* v, std::int32_t n) const { gl().Uniform3fv(location_, n, v); }
void Uniform::setVec4Array(const float* v, std::int32_t n) const { gl().Uniform4fv(location_, n, v); }
void Uniform::setIVec2Array(const std::int32_t* v, std::int32_t n) const { gl().Uniform2iv(location_, n, v); }
void Uniform::setIVec3Array(const std::int32_t* v, std::int32_t n) const { gl().Uniform3iv(location_, n, v); }
void Uniform::setIVec4Array(const std::int32_t* v, std::int32_t n) const { gl().Uniform4iv(location_, n, v); }
void Uniform::setMat3Array(const float* v, std::int32_t n) const { gl().UniformMatrix3fv(location_, n, GL_FALSE, v); }
void Uniform::setMat4Array(const float* v, std::int32_t n) const { gl().UniformMatrix4fv(location_, n, GL_FALSE, v); }

ShaderInputs::TextureUnitEntry::TextureUnitEntry(TextureUnitEntry&& other) noexcept
    : bound(std::exchange(other.bound, false))
    , binding(std::move(other.binding))
    , levelRangeSet(std::exchange(other.levelRangeSet, false))
{
}

ShaderInputs::TextureUnitEntry& ShaderInputs::TextureUnitEntry::operator=(TextureUnitEntry&& other) noexcept
{
    if (this != &other) {
        reset();
        bound = std::exchange(other.bound, false);
        binding = std::move(other.binding);
        levelRangeSet = std::exchange(other.levelRangeSet, false);
    }
    return *this;
}

void ShaderInputs::TextureUnitEntry::setLevelRange(std::int32_t base, std::int32_t max)
{
    const auto& g = gl();
    if (g.TextureParameteri) {
        g.TextureParameteri(binding.texture(), GL_TEXTURE_BASE_LEVEL, base);
        g.TextureParameteri(binding.texture(), GL_TEXTURE_MAX_LEVEL, max);
    } else {
        g.ActiveTexture(GL_TEXTURE0 + binding.unit());
        g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, base);
        g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, max);
    }
}

void ShaderInputs::TextureUnitEntry::reset()
{
    if (!bound)
        return;
    if (levelRangeSet) {
        levelRangeSet = false;
        setLevelRange(0, 1000);
    }
    binding.release();
    bound = false;
}

ShaderInputs::BufferTextureEntry::BufferTextureEntry(BufferTextureEntry&& other) noexcept
    : owned(std::exchange(other.owned, false))
    , texture(std::exchange(other.texture, 0))
{
}

ShaderInputs::BufferTextureEntry& ShaderInputs::BufferTextureEntry::operator=(BufferTextureEntry&& other) noexcept
{
    if (this != &other) {
        drop();
        owned = std::exchange(other.owned, false);
        texture = std::exchange(other.texture, 0);
    }
    return *this;
}

void ShaderInputs::BufferTextureEntry::drop()
{
    if (owned && texture != 0)
        gl().DeleteTextures(1, &texture);
    owned = false;
    texture = 0;
}

ShaderInputs::ShaderInputs(ThreadLocalStorage& storage)
    : storage_(&storage)
{
}

ShaderInputs::~ShaderInputs()
{
    bufferTextures_.clear();
    imageUnits_.clear();
    textureUnits_.clear();
    programScope_.reset();
}

ShaderInputs* ShaderInputs::acquire(const std::shared_ptr<Pipeline>& pipeline)
{
    ThreadLocalStorage& storage = pipeline->storage();
    std::unique_ptr<ShaderInputs> inputs;
    if (!storage.shaderInputsPool.empty()) {
        inputs = std::move(storage.shaderInputsPool.back());
        storage.shaderInputsPool.pop_back();
    } else {
        inputs = std::make_unique<ShaderInputs>(storage);
    }
    inputs->setPipeline(pipeline);
    inputs->addRef();
    return inputs.release();
}

void ShaderInputs::release()
{
    if (--useCount_ != 0)
        return;
    setPipeline(nullptr);
    std::unique_ptr<ShaderInputs> self(this);
    storage_->shaderInputsPool.push_back(std::move(self)); // on failure the object is destroyed
}

void ShaderInputs::clearBindings()
{
    imageUnits_.clear();
    textureUnits_.clear();
    bufferTextures_.clear();
}

void ShaderInputs::setPipeline(const std::shared_ptr<Pipeline>& pipeline)
{
    if (pipeline_) {
        clearBindings();
        programScope_.reset();
        storage_->highestTextureUnit.reset();
        pipeline_.reset();
    }
    pipeline_ = pipeline;
    if (pipeline_) {
        programScope_.reset();
        // A pipeline whose program failed to build binds no program: its
        // draws then run with program 0 and produce nothing.
        if (pipeline_->program())
            programScope_.emplace(*pipeline_->program());
        state_ = PipelineState();
        state_.applySettings(pipeline_->settings());
    }
}

Uniform ShaderInputs::uniform(std::string_view name)
{
    const GlProgram* program = pipeline_ ? pipeline_->program() : nullptr;
    if (const auto nul = name.find('\0'); nul != std::string_view::npos)
        name = name.substr(0, nul);
    return {this, program ? program->uniformLocation(name) : -1};
}

void ShaderInputs::raiseTextureUnitMark(std::uint32_t unit)
{
    auto& mark = storage_->highestTextureUnit;
    mark = mark ? std::max(*mark, unit) : unit;
}

void ShaderInputs::setTextureSampled(std::string_view name, const Texture& texture, const TextureView& view,
                                     const SamplerDesc& desc)
{
    const GlProgram* program = pipeline_ ? pipeline_->program() : nullptr;
    const GlUnitUniform* uniform = program ? program->findSamplerUniform(name) : nullptr;
    if (!uniform)
        return;
    const auto unit = std::uint32_t(uniform->unit);
    if (textureUnits_.size() < unit + 1)
        textureUnits_.resize(unit + 1);

    std::array<GlSamplerParam, 16> params{};
    std::size_t n = 0;
    auto add = [&](std::uint32_t pname, std::int32_t value) { params[n++] = {pname, value, {}}; };
    auto addFloat = [&](std::uint32_t pname, float value) { params[n++] = {pname, 0, {value, 0, 0, 0}}; };
    if (desc.magFilter == 1)
        add(GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    else if (desc.minFilter == 1)
        add(GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (view.levelCount == 1) {
        if (desc.minFilter == 1)
            add(GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    } else if (desc.minFilter == 1) {
        add(GL_TEXTURE_MIN_FILTER, desc.mipmapMode == 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    } else {
        add(GL_TEXTURE_MIN_FILTER, desc.mipmapMode == 1 ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    }
    if (desc.wrapS != 0)
        add(GL_TEXTURE_WRAP_S, std::int32_t(glWrapMode(desc.wrapS)));
    if (desc.wrapT != 0)
        add(GL_TEXTURE_WRAP_T, std::int32_t(glWrapMode(desc.wrapT)));
    else if (desc.wrapS != 0)
        add(GL_TEXTURE_WRAP_T, GL_REPEAT);
    if (desc.wrapR != 0)
        add(GL_TEXTURE_WRAP_R, std::int32_t(glWrapMode(desc.wrapR)));
    if (desc.borderColor == 2 || desc.borderColor == 4) {
        const float c = desc.borderColor == 4 ? 1.f : 0.f;
        params[n++] = {GL_TEXTURE_BORDER_COLOR, 0, {c, c, c, 1.f}};
    }
    if (desc.maxAnisotropy != 1)
        add(GL_TEXTURE_MAX_ANISOTROPY_EXT, desc.maxAnisotropy);
    if (desc.minLod > 0.f)
        addFloat(GL_TEXTURE_MIN_LOD, desc.minLod);
    if (desc.maxLod < 1000.f)
        addFloat(GL_TEXTURE_MAX_LOD, desc.maxLod);
    if (!(desc.lodBias == 0.f))
        addFloat(GL_TEXTURE_LOD_BIAS, desc.lodBias);

    const bool narrow = texture.levelCount() > 1 && !(view.baseLevel == 0 && view.levelCount == -1);
    TextureUnitEntry& entry = textureUnits_[unit];
    if (narrow && entry.levelRangeSet && entry.bound && entry.binding.texture() == texture.name())
        entry.levelRangeSet = false; // set again below, not restored in between
    if (entry.bound)
        entry.reset();
    entry.binding = GlTextureBinding(*program, name, texture.name(), params.data(), params.data() + n);
    entry.bound = true;
    if (narrow) {
        entry.levelRangeSet = true;
        const std::uint32_t base = std::uint32_t(view.baseLevel);
        const std::uint32_t max = base + std::min(std::uint32_t(view.levelCount) - 1, 1000u - base);
        entry.setLevelRange(std::int32_t(base), std::int32_t(max));
    }
    raiseTextureUnitMark(unit);
}

void ShaderInputs::setTexture(std::string_view name, const Texture& texture, std::int32_t filterMode,
                              std::int32_t wrapCode)
{
    TextureView view;
    const auto kind = std::int32_t(texture.desc().kind);
    view.viewKind = kind == 0 || kind == 2 || kind == 3 ? kind : 1;
    view.levelCount = filterMode == 0 || filterMode == 1 ? 1 : -1;
    setTextureSampled(name, texture, view, SamplerDesc(filterMode, wrapCode));
}

void ShaderInputs::setBufferTextureView(std::string_view name, const Buffer& buffer, const BufferView& view)
{
    const GlProgram* program = pipeline_ ? pipeline_->program() : nullptr;
    const GlUnitUniform* uniform = program ? program->findSamplerUniform(name) : nullptr;
    if (!uniform)
        return;
    const auto unit = std::uint32_t(uniform->unit);
    if (bufferTextures_.size() < unit + 1)
        bufferTextures_.resize(unit + 1);
    const auto& g = gl();
    g.ActiveTexture(GL_TEXTURE0 + unit);
    BufferTextureEntry& entry = bufferTextures_[unit];
    entry.drop();
    entry.texture = genTextureName(GL_TEXTURE_BUFFER);
    entry.owned = true;
    g.BindTexture(GL_TEXTURE_BUFFER, entry.texture);
    g.TexBuffer(GL_TEXTURE_BUFFER, glInternalFormat(view.format), buffer.name());
    g.BindTexture(GL_TEXTURE_BUFFER, 0);
    if (textureUnits_.size() < unit + 1)
        textureUnits_.resize(unit + 1);
    TextureUnitEntry& unitEntry = textureUnits_[unit];
    unitEntry.reset();
    unitEntry.binding = GlTextureBinding(*program, name, entry.texture);
    unitEntry.bound = true;
    raiseTextureUnitMark(unit);
}

void ShaderInputs::setBufferTexture(std::string_view name, const Buffer& buffer, PixelFormat format)
{
    setBufferTextureView(name, buffer, {0, ~std::uint64_t(0), 0, format});
}

void ShaderInputs::setImageView(std::string_view name, const Texture& texture, ImageAccess access,
                                const TextureView& view)
{
    const GlProgram* program = pipeline_ ? pipeline_->program() : nullptr;
    const GlUnitUniform* uniform = program ? program->findImageUniform(name) : nullptr;
    if (!uniform)
        return;
    const auto unit = std::uint32_t(uniform->unit);
    if (imageUnits_.size() < unit + 1)
        imageUnits_.resize(unit + 1);
    ImageUnitEntry& entry = imageUnits_[unit];
    if (entry.bound)
        entry.binding.release();
    const std::uint32_t format = glInternalFormat(view.format != 0 ? view.format : texture.format());
    static constexpr std::uint32_t accesses[] = {GL_READ_ONLY, GL_WRITE_ONLY, GL_READ_WRITE};
    const auto code = std::int32_t(access);
    entry.binding = GlImageBinding(*program, name, texture.glTexture(), accesses[code >= 0 && code <= 2 ? code : 0],
                                   view.baseLevel, format);
    entry.bound = true;
}

void ShaderInputs::setImage(std::string_view name, const Texture& texture, ImageAccess access)
{
    setImageView(name, texture, access, TextureView{});
}

} // namespace Zdk::NYLpp
