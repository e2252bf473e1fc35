#pragma once
// Scoped bindings of textures and images to a program's uniforms by name.
// A sampler uniform keeps the texture unit the link gave it; the binding puts
// the texture and a shared sampler object on that unit and undoes both when
// released.
#include "gl/base/GlProgram.h"
#include "gl/base/GlSampler.h"
#include "gl/base/GlTexture.h"

#include <cstdint>
#include <string_view>

namespace Zdk {

std::uint32_t samplerTarget(std::uint32_t samplerType);

class GlTextureBinding {
public:
    GlTextureBinding() = default;
    GlTextureBinding(const GlProgram& program, std::string_view uniform, std::uint32_t texture,
                     const GlSamplerParam* first = nullptr, const GlSamplerParam* last = nullptr);
    GlTextureBinding(GlTextureBinding&& other) noexcept;
    GlTextureBinding& operator=(GlTextureBinding&& other) noexcept;
    ~GlTextureBinding() { release(); }

    void release();

    std::uint32_t texture() const { return texture_; }
    std::uint32_t target() const { return target_; }
    std::uint32_t unit() const { return unit_; }
    GlSampler* sampler() const { return sampler_; }

private:
    std::uint32_t texture_ = 0;
    std::uint32_t target_ = GL_TEXTURE_2D;
    std::uint32_t unit_ = 0;
    GlSampler* sampler_ = nullptr;
};

class GlImageBinding {
public:
    GlImageBinding() = default;
    // format 0 uses the texture's own internal format.
    GlImageBinding(const GlProgram& program, std::string_view uniform, const GlTexture& texture, std::uint32_t access,
                   std::int32_t level, std::uint32_t format);
    GlImageBinding(GlImageBinding&& other) noexcept;
    GlImageBinding& operator=(GlImageBinding&& other) noexcept;
    ~GlImageBinding() { release(); }

    void release();
    std::uint32_t unit() const { return unit_; }
    std::uint32_t format() const { return format_; }

private:
    std::uint32_t unit_ = 0;
    std::uint32_t access_ = 0;
    std::uint32_t format_ = 0;
};

std::uint32_t genTextureName(std::uint32_t target);
bool hasCurrentGlContext();

} // namespace Zdk
