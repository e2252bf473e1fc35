#include "gl/base/GlBindings.h"

#include "gl/base/GlDispatch.h"

#include <QOpenGLContext>

#include <utility>

namespace Zdk {

std::uint32_t samplerTarget(std::uint32_t type)
{
    switch (type) {
    case GL_SAMPLER_1D: case GL_INT_SAMPLER_1D: case GL_UNSIGNED_INT_SAMPLER_1D: return GL_TEXTURE_1D;
    case GL_SAMPLER_3D: case GL_INT_SAMPLER_3D: case GL_UNSIGNED_INT_SAMPLER_3D: return GL_TEXTURE_3D;
    case GL_SAMPLER_CUBE: case GL_INT_SAMPLER_CUBE: case GL_UNSIGNED_INT_SAMPLER_CUBE: return GL_TEXTURE_CUBE_MAP;
    case GL_SAMPLER_BUFFER: case GL_INT_SAMPLER_BUFFER: case GL_UNSIGNED_INT_SAMPLER_BUFFER: return GL_TEXTURE_BUFFER;
    default: return GL_TEXTURE_2D;
    }
}

GlTextureBinding::GlTextureBinding(const GlProgram& program, std::string_view uniform, std::uint32_t texture,
                                   const GlSamplerParam* first, const GlSamplerParam* last)
    : texture_(texture)
{
    const auto& g = gl();
    if (const GlUnitUniform* entry = program.findSamplerUniform(uniform)) {
        target_ = samplerTarget(entry->type);
        unit_ = std::uint32_t(entry->unit);
        g.Uniform1i(entry->location, entry->unit);
        if (g.directStateAccess) {
            g.BindTextureUnit(unit_, texture);
        } else {
            g.ActiveTexture(GL_TEXTURE0 + unit_);
            g.BindTexture(target_, texture);
        }
    }
    sampler_ = &program.samplers()->acquire(GlSamplerState::fromParams(first, last));
    g.BindSampler(unit_, sampler_->id);
    ++sampler_->useCount;
}

GlTextureBinding::GlTextureBinding(GlTextureBinding&& other) noexcept
    : texture_(std::exchange(other.texture_, 0))
    , target_(other.target_)
    , unit_(other.unit_)
    , sampler_(std::exchange(other.sampler_, nullptr))
{
}

GlTextureBinding& GlTextureBinding::operator=(GlTextureBinding&& other) noexcept
{
    if (this != &other) {
        release();
        texture_ = std::exchange(other.texture_, 0);
        target_ = other.target_;
        unit_ = other.unit_;
        sampler_ = std::exchange(other.sampler_, nullptr);
    }
    return *this;
}

void GlTextureBinding::release()
{
    const auto& g = gl();
    if (texture_ != 0) {
        if (g.directStateAccess) {
            g.BindTextureUnit(unit_, 0);
        } else {
            g.ActiveTexture(GL_TEXTURE0 + unit_);
            g.BindTexture(target_, 0);
        }
        texture_ = 0;
    }
    if (sampler_) {
        if (sampler_->useCount != 0)
            --sampler_->useCount;
        g.BindSampler(unit_, 0);
        sampler_ = nullptr;
    }
}

GlImageBinding::GlImageBinding(const GlProgram& program, std::string_view uniform, const GlTexture& texture,
                               std::uint32_t access, std::int32_t level, std::uint32_t format)
{
    if (const GlUnitUniform* entry = program.findImageUniform(uniform)) {
        unit_ = std::uint32_t(entry->unit);
        gl().Uniform1i(entry->location, entry->unit);
    }
    access_ = access;
    format_ = format != 0 ? format : texture.desc.internalFormat;
    gl().BindImageTexture(unit_, texture.name, level, GL_FALSE, 0, access_, format_);
}

GlImageBinding::GlImageBinding(GlImageBinding&& other) noexcept
    : unit_(other.unit_)
    , access_(std::exchange(other.access_, 0))
    , format_(other.format_)
{
}

GlImageBinding& GlImageBinding::operator=(GlImageBinding&& other) noexcept
{
    if (this != &other) {
        release();
        unit_ = other.unit_;
        access_ = std::exchange(other.access_, 0);
        format_ = other.format_;
    }
    return *this;
}

void GlImageBinding::release()
{
    if (access_ != 0) {
        gl().BindImageTexture(unit_, 0, 0, GL_FALSE, 0, access_, format_);
        access_ = 0;
    }
}

std::uint32_t genTextureName(std::uint32_t target)
{
    std::uint32_t name = 0;
    if (gl().directStateAccess)
        gl().CreateTextures(target, 1, &name);
    else
        gl().GenTextures(1, &name);
    return name;
}

bool hasCurrentGlContext()
{
    return QOpenGLContext::currentContext() != nullptr;
}

} // namespace Zdk
