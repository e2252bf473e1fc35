#include "gl/base/GlTexture.h"

#include "gl/base/GlDispatch.h"

#include <algorithm>
#include <array>
#include <bit>

namespace Zdk {

namespace {

struct FormatRow {
    std::uint32_t internalFormat;
    GlFormatInfo info;
};

constexpr std::uint8_t I = GlFormatInteger;

constexpr std::array<FormatRow, 35> formatTable{{
    {GL_R8, {GL_UNSIGNED_BYTE, 1, 0}},
    {GL_RED, {GL_UNSIGNED_BYTE, 1, 0}},
    {GL_R8UI, {GL_UNSIGNED_BYTE, 1, I}},
    {GL_R8I, {GL_BYTE, 1, I}},
    {GL_R16, {GL_UNSIGNED_SHORT, 1, 0}},
    {GL_R16UI, {GL_UNSIGNED_SHORT, 1, I}},
    {GL_R16I, {GL_SHORT, 1, I}},
    {GL_R16F, {GL_HALF_FLOAT, 1, 0}},
    {GL_R32F, {GL_FLOAT, 1, 0}},
    {GL_DEPTH_COMPONENT32F, {GL_FLOAT, 1, GlFormatDepth}},
    {GL_R32I, {GL_INT, 1, I}},
    {GL_R32UI, {GL_UNSIGNED_INT, 1, I}},
    {GL_RG8, {GL_UNSIGNED_BYTE, 2, 0}},
    {GL_RG8UI, {GL_UNSIGNED_BYTE, 2, I}},
    {GL_RG8I, {GL_BYTE, 2, I}},
    {GL_RG16, {GL_UNSIGNED_SHORT, 2, 0}},
    {GL_RG16UI, {GL_UNSIGNED_SHORT, 2, I}},
    {GL_RG16I, {GL_SHORT, 2, I}},
    {GL_RG16F, {GL_HALF_FLOAT, 2, 0}},
    {GL_RG32F, {GL_FLOAT, 2, 0}},
    {GL_RG32I, {GL_INT, 2, I}},
    {GL_RG32UI, {GL_UNSIGNED_INT, 2, I}},
    {GL_RGBA8, {GL_UNSIGNED_BYTE, 4, 0}},
    {GL_R11F_G11F_B10F, {GL_UNSIGNED_BYTE, 4, 0}},
    {GL_RGB9_E5, {GL_UNSIGNED_BYTE, 4, 0}},
    {GL_SRGB8_ALPHA8, {GL_UNSIGNED_BYTE, 4, GlFormatSrgb}},
    {GL_RGBA8UI, {GL_UNSIGNED_BYTE, 4, I}},
    {GL_RGBA8I, {GL_BYTE, 4, I}},
    {GL_RGBA16, {GL_UNSIGNED_SHORT, 4, 0}},
    {GL_RGBA16UI, {GL_UNSIGNED_SHORT, 4, I}},
    {GL_RGBA16I, {GL_SHORT, 4, I}},
    {GL_RGBA16F, {GL_HALF_FLOAT, 4, 0}},
    {GL_RGBA32F, {GL_FLOAT, 4, 0}},
    {GL_RGBA32I, {GL_INT, 4, I}},
    {GL_RGBA32UI, {GL_UNSIGNED_INT, 4, I}},
}};

constexpr std::array<std::uint32_t, 13> sparseFormats{
    GL_R8,    GL_R16,   GL_R16F,          GL_R32F,  GL_RG8,  GL_RG16,   GL_RG16F,
    GL_RG32F, GL_SRGB8_ALPHA8, GL_RGBA8, GL_RGBA16, GL_RGBA16F, GL_RGBA32F,
};

std::uint32_t sizedFormat(std::uint32_t count, std::uint32_t r, std::uint32_t rg, std::uint32_t rgba)
{
    switch (count) {
    case 1: return r;
    case 2: return rg;
    case 4: return rgba;
    default: return 0;
    }
}

} // namespace

GlFormatInfo glFormatInfo(std::uint32_t internalFormat)
{
    for (const auto& row : formatTable)
        if (row.internalFormat == internalFormat)
            return row.info;
    return {};
}

std::uint32_t glTypeSize(std::uint32_t type)
{
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_HALF_FLOAT: return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 4;
    default: return 0;
    }
}

std::uint32_t GlFormatInfo::bytesPerPixel() const
{
    return count * glTypeSize(type);
}

std::uint32_t GlFormatInfo::clientFormat() const
{
    if (flags & GlFormatDepth)
        return GL_DEPTH_COMPONENT;
    const bool integer = (flags & GlFormatInteger) != 0;
    switch (count) {
    case 1: return integer ? GL_RED_INTEGER : GL_RED;
    case 2: return integer ? GL_RG_INTEGER : GL_RG;
    case 3: return integer ? GL_RGB_INTEGER : GL_RGB;
    case 4: return integer ? GL_RGBA_INTEGER : GL_RGBA;
    default: return 0;
    }
}

std::uint32_t GlFormatInfo::internalFormat() const
{
    if (flags & GlFormatDepth)
        return GL_DEPTH_COMPONENT32F;
    if (flags & GlFormatSrgb)
        return type == GL_UNSIGNED_BYTE && count == 4 ? GL_SRGB8_ALPHA8 : 0;
    const bool integer = (flags & GlFormatInteger) != 0;
    switch (type) {
    case GL_UNSIGNED_BYTE:
        return integer ? sizedFormat(count, GL_R8UI, GL_RG8UI, GL_RGBA8UI) : sizedFormat(count, GL_R8, GL_RG8, GL_RGBA8);
    case GL_UNSIGNED_SHORT:
        return integer ? sizedFormat(count, GL_R16UI, GL_RG16UI, GL_RGBA16UI)
                       : sizedFormat(count, GL_R16, GL_RG16, GL_RGBA16);
    case GL_BYTE: return sizedFormat(count, GL_R8I, GL_RG8I, GL_RGBA8I);
    case GL_SHORT: return sizedFormat(count, GL_R16I, GL_RG16I, GL_RGBA16I);
    case GL_INT: return sizedFormat(count, GL_R32I, GL_RG32I, GL_RGBA32I);
    case GL_UNSIGNED_INT: return sizedFormat(count, GL_R32UI, GL_RG32UI, GL_RGBA32UI);
    case GL_FLOAT: return sizedFormat(count, GL_R32F, GL_RG32F, GL_RGBA32F);
    case GL_HALF_FLOAT: return sizedFormat(count, GL_R16F, GL_RG16F, GL_RGBA16F);
    default: return 0;
    }
}

std::uint32_t singleChannelFormat(std::uint32_t internalFormat)
{
    const GlFormatInfo info = glFormatInfo(internalFormat);
    if (info.flags & GlFormatDepth)
        return GL_DEPTH_COMPONENT32F;
    const bool integer = (info.flags & GlFormatInteger) != 0;
    switch (info.type) {
    case GL_BYTE: return GL_R8I;
    case GL_UNSIGNED_BYTE: return integer ? GL_R8UI : GL_R8;
    case GL_SHORT: return GL_R16I;
    case GL_UNSIGNED_SHORT: return integer ? GL_R16UI : GL_R16;
    case GL_INT: return GL_R32I;
    case GL_UNSIGNED_INT: return GL_R32UI;
    case GL_FLOAT: return GL_R32F;
    case GL_HALF_FLOAT: return GL_R16F;
    default: return 0;
    }
}

std::int32_t fullMipLevelCount(std::uint32_t width, std::uint32_t height)
{
    const std::uint32_t largest = std::max(width, height);
    return largest == 0 ? 1 : std::bit_width(largest);
}

std::uint64_t GlTextureDesc::byteSize() const
{
    return std::uint64_t(width) * height * glFormatInfo(internalFormat).bytesPerPixel();
}

std::uint64_t GlTextureDesc::rowPitch() const
{
    return std::uint64_t(width) * glFormatInfo(internalFormat).bytesPerPixel();
}

std::int32_t GlTextureDesc::mipLevelCount() const
{
    return isMipmapped() ? fullMipLevelCount(width, height) : 1;
}

std::uint32_t GlTextureDesc::target() const
{
    switch ((flags >> 3) & 3) {
    case 1: return GL_TEXTURE_CUBE_MAP;
    case 2: return GL_TEXTURE_1D;
    case 3: return GL_TEXTURE_3D;
    default: return GL_TEXTURE_2D;
    }
}

void GlTextureDesc::allocate(const void* pixels, std::uint32_t clientFormat) const
{
    const auto& g = gl();
    const GlFormatInfo info = glFormatInfo(internalFormat);
    if (clientFormat == 0)
        clientFormat = info.clientFormat();
    if (isSparse())
        g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SPARSE_ARB, 1);
    if (isImmutable()) {
        g.TexStorage2D(GL_TEXTURE_2D, mipLevelCount(), internalFormat, width, height);
        if (pixels)
            g.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, clientFormat, info.type, pixels);
    } else {
        if (isMipmapped()) {
            // With pixels, level 0 is first made empty here and then filled below.
            for (std::uint32_t i = pixels ? 0 : 1; (width >> i) != 0 || (height >> i) != 0; ++i) {
                g.TexImage2D(GL_TEXTURE_2D, i, internalFormat, std::max(width >> i, 1u), std::max(height >> i, 1u), 0,
                             clientFormat, info.type, nullptr);
            }
        }
        g.TexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, clientFormat, info.type, pixels);
    }
    if (!isMipmapped())
        g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

void GlTextureDesc::upload(const void* pixels, std::uint32_t clientFormat) const
{
    const GlFormatInfo info = glFormatInfo(internalFormat);
    if (clientFormat == 0)
        clientFormat = info.clientFormat();
    gl().TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, clientFormat, info.type, pixels);
    if (isMipmapped())
        generateMipmaps(1000);
}

GlScopedTextureBind::GlScopedTextureBind(std::uint32_t target, std::uint32_t name)
    : target_(target)
{
    gl().BindTexture(target, name);
}

GlScopedTextureBind::~GlScopedTextureBind()
{
    gl().BindTexture(target_, 0);
}

void allocateTexture2D(std::uint32_t name, const GlTextureDesc& desc, const void* pixels, std::uint32_t clientFormat)
{
    GlScopedTextureBind bind(GL_TEXTURE_2D, name);
    desc.allocate(pixels, clientFormat);
    if (desc.isMipmapped() && pixels)
        generateMipmaps(1000);
}

void GlTexture::allocate(const void* pixels, std::uint32_t clientFormat) const
{
    allocateTexture2D(name, desc, pixels, clientFormat);
}

void GlTexture::upload(const void* pixels, std::uint32_t clientFormat) const
{
    GlScopedTextureBind bind(GL_TEXTURE_2D, name);
    desc.upload(pixels, clientFormat);
}

void GlTexture::uploadFromUnpackBuffer() const
{
    GlScopedTextureBind bind(GL_TEXTURE_2D, name);
    desc.upload(nullptr, 0);
}

void genTextureNames(std::uint32_t target, std::int32_t count, std::uint32_t* names)
{
    if (gl().directStateAccess)
        gl().CreateTextures(target, count, names);
    else
        gl().GenTextures(count, names);
}

void deleteTextureNames(std::span<const std::uint32_t> names)
{
    for (const std::uint32_t name : names)
        gl().DeleteTextures(1, &name);
}

void generateMipmaps(std::int32_t maxLevel)
{
    gl().TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, maxLevel);
    gl().GenerateMipmap(GL_TEXTURE_2D);
}

GlTextureDesc describeBoundTexture2D()
{
    GLint width = 0, height = 0, format = 0;
    gl().GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    gl().GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    gl().GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    return {std::uint32_t(width), std::uint32_t(height), 0, std::uint32_t(format)};
}

std::pair<std::int32_t, std::int32_t> sparsePageSize(std::uint32_t internalFormat)
{
    static std::array<std::pair<std::int32_t, std::int32_t>, sparseFormats.size()> sizes{};
    static bool filled = false;
    if (!filled) {
        // Without the sparse extension the query names are unknown to GL and
        // every page size is 0 x 0.
        if (gl().sparseTexture) {
            for (std::size_t i = 0; i < sparseFormats.size(); ++i) {
                GLint x = 0, y = 0;
                gl().GetInternalformativ(GL_TEXTURE_2D, sparseFormats[i], GL_VIRTUAL_PAGE_SIZE_X_ARB, 1, &x);
                gl().GetInternalformativ(GL_TEXTURE_2D, sparseFormats[i], GL_VIRTUAL_PAGE_SIZE_Y_ARB, 1, &y);
                sizes[i] = {x, y};
            }
        }
        filled = true;
    }
    for (std::size_t i = 0; i < sparseFormats.size(); ++i)
        if (sparseFormats[i] == internalFormat)
            return sizes[i];
    return {0, 0};
}

} // namespace Zdk
