#pragma once
// The GL base layer's records of 2D textures: the internal formats it knows
// with their transfer form, a GL name with its description, and the storage
// operations (allocate, upload level 0, describe, sparse page sizes). None of
// them owns a texture; each binding they make is undone on every exit path.
#include <GL/glew.h>

#include <cstdint>
#include <span>
#include <utility>

namespace Zdk {

enum GlFormatFlag : std::uint8_t { GlFormatSrgb = 1, GlFormatDepth = 2, GlFormatInteger = 4 };

struct GlFormatInfo {
    std::uint32_t type = 0;  // GL component type
    std::uint32_t count = 0; // components per pixel
    std::uint8_t flags = 0;

    std::uint32_t bytesPerPixel() const;
    std::uint32_t clientFormat() const;
    std::uint32_t internalFormat() const;
    bool operator==(const GlFormatInfo&) const = default;
};

GlFormatInfo glFormatInfo(std::uint32_t internalFormat);
std::uint32_t glTypeSize(std::uint32_t type);
std::uint32_t singleChannelFormat(std::uint32_t internalFormat);

enum GlTextureFlag : std::uint32_t { GlTextureMipmapped = 1, GlTextureImmutable = 2, GlTextureSparse = 4 };

struct GlTextureDesc {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t flags = 0; // GlTextureFlag; bits 3-4 the target kind
    std::uint32_t internalFormat = 0;

    std::uint64_t byteSize() const;
    std::uint64_t rowPitch() const;
    std::int32_t mipLevelCount() const;
    std::uint32_t target() const;
    bool isImmutable() const { return (flags & GlTextureImmutable) != 0; }
    bool isMipmapped() const { return (flags & GlTextureMipmapped) != 0; }
    bool isSparse() const { return (flags & GlTextureSparse) != 0; }
    bool operator==(const GlTextureDesc&) const = default;

    // Storage of the texture bound to GL_TEXTURE_2D; clientFormat 0 derives it.
    void allocate(const void* pixels, std::uint32_t clientFormat = 0) const;
    // Level 0 of the bound texture, with mips regenerated when mipmapped.
    void upload(const void* pixels, std::uint32_t clientFormat = 0) const;
};

// Full mip chain length of a size: floor(log2(max(w, h))) + 1, 1 for 0 x 0.
std::int32_t fullMipLevelCount(std::uint32_t width, std::uint32_t height);

struct GlTexture {
    std::uint32_t name = 0;
    GlTextureDesc desc;

    void allocate(const void* pixels, std::uint32_t clientFormat = 0) const;
    void upload(const void* pixels, std::uint32_t clientFormat = 0) const;
    // Level 0 from offset 0 of the buffer the caller bound to GL_PIXEL_UNPACK_BUFFER.
    void uploadFromUnpackBuffer() const;
};

void allocateTexture2D(std::uint32_t name, const GlTextureDesc& desc, const void* pixels,
                       std::uint32_t clientFormat = 0);
void genTextureNames(std::uint32_t target, std::int32_t count, std::uint32_t* names);
void deleteTextureNames(std::span<const std::uint32_t> names);
void generateMipmaps(std::int32_t maxLevel);
GlTextureDesc describeBoundTexture2D();
std::pair<std::int32_t, std::int32_t> sparsePageSize(std::uint32_t internalFormat);

// Binds a texture to a target of the active unit for a scope.
class GlScopedTextureBind {
public:
    GlScopedTextureBind(std::uint32_t target, std::uint32_t name);
    ~GlScopedTextureBind();
    GlScopedTextureBind(const GlScopedTextureBind&) = delete;
    GlScopedTextureBind& operator=(const GlScopedTextureBind&) = delete;

private:
    std::uint32_t target_;
};

} // namespace Zdk
