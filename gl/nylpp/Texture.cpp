#include "gl/nylpp/Texture.h"

#include "gl/base/GlBindings.h"
#include "gl/base/GlBootstrap.h"
#include "gl/base/GlContextState.h"
#include "gl/base/GlDispatch.h"
#include "gl/base/GlTexturePool.h"
#include "gl/nylpp/Buffer.h"
#include "gl/nylpp/ThreadLocalStorage.h"
#include "zdkqt/TempDirManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>

namespace Zdk::NYLpp {

using Zdk::NYLpp::SourcePiece;

namespace {

struct AlignedFree {
    void operator()(void* p) const { std::free(p); }
};
using AlignedBytes = std::unique_ptr<std::uint8_t, AlignedFree>;

AlignedBytes alignedBytes(std::uint64_t size)
{
    auto* p = static_cast<std::uint8_t*>(std::aligned_alloc(64, std::max<std::uint64_t>(64, (size + 63) / 64 * 64)));
    if (!p)
        throw std::bad_alloc();
    return AlignedBytes(p);
}

void copyRows(const std::uint8_t* source, std::uint64_t sourcePitch, std::uint8_t* destination,
              std::uint64_t destinationPitch, std::uint64_t rowBytes, std::uint64_t rows)
{
    for (std::uint64_t r = 0; r < rows; ++r)
        std::memcpy(destination + r * destinationPitch, source + r * sourcePitch, rowBytes);
}

GLenum glTarget(TextureKind kind)
{
    switch (kind) {
    case TextureKind::Texture1D: return GL_TEXTURE_1D;
    case TextureKind::Texture3D: return GL_TEXTURE_3D;
    default: return GL_TEXTURE_2D;
    }
}

// The built-in copy program of scaled copies into sRGB textures.
constexpr std::string_view blitVertexSource =
    "#version 330\n"
    "#define ZDK_SL_330 1 \n"
    "#define ZDK_SAMPLER(name) uniform sampler2D name; \n"
    "vec3 hnormalize(vec4 v) { return v.xyz/v.w; } \n"
    "#ifdef ZDK_SL_330 \n"
    "#define ZDK_IN(type,name) in type name; \n"
    "#define ZDK_OUT(type,name) out type name; \n"
    "#define ZDK_SAMPLE(smp,uv) texture(smp,uv) \n"
    "#else \n"
    "#define ZDK_IN(type,name) attribute type name; \n"
    "#define ZDK_OUT(type,name) varying type name; \n"
    "#define ZDK_SAMPLE(smp,uv) texture2D(smp,uv) \n"
    "#endif \n"
    "ZDK_OUT(vec2,vuv0) \n"
    "void main() \n"
    "{ \n"
    "vec2 uv0 = vec2(gl_VertexID==2 ? 2.0 : 0.0,gl_VertexID==1 ? 2.0 : 0.0); \n"
    "gl_Position = vec4(uv0*2.0-vec2(1.0),0.0,1.0); \n"
    "vuv0 = uv0; \n"
    "} \n";

constexpr std::string_view blitFragmentSource =
    "#version 330\n"
    "#define ZDK_SL_330 1 \n"
    "\n"
    "\t\t\t\tin vec2 vuv0;\n"
    "\t\t\t\tout vec4 ocolor0;\n"
    "\t\t\t\tuniform sampler2D usmp0;\n"
    "\t\t\t\tuniform vec4 uuvtr;\n"
    "\t\t\t\tvoid main() {\n"
    "\t\t\t\t\tocolor0 = texture(usmp0,(vuv0+uuvtr.xy)*uuvtr.zw);\n"
    "\t\t\t\t}\n"
    "\t\t\t";

} // namespace

std::string_view builtInBlitVertexSource() { return blitVertexSource; }
std::string_view builtInBlitFragmentSource() { return blitFragmentSource; }

std::uint64_t readPitch(std::uint64_t tightRow)
{
    return alignUp(tightRow, std::uint64_t(transferAlignment()));
}

std::uint64_t uploadPitch(std::uint64_t tightRow)
{
    return alignUp(tightRow, std::uint64_t(uploadAlignment()));
}

std::uint32_t Texture2DDesc::levelCount() const
{
    return (flags & 1) ? std::uint32_t(fullMipLevelCount(width, height)) : 1;
}

TextureDesc TextureDesc::fromDesc2D(const Texture2DDesc& d, std::uint32_t usage)
{
    TextureDesc desc;
    desc.kind = TextureKind::Texture2D;
    desc.width = d.width;
    desc.height = d.height;
    desc.levels = d.levelCount();
    desc.generateMips = d.flags & 1;
    desc.format = d.format;
    desc.usage = usage | ((d.flags & 2) ? UsageSparse : 0);
    return desc;
}

Texture::Texture(ThreadLocalStorage& storage, const TextureDesc& desc, const void* pixels, std::uint64_t rowPitch)
    : owner_(&storage)
    , desc_(desc)
{
    create(pixels, rowPitch);
}

Texture::Texture(ThreadLocalStorage& storage, const TextureDesc& desc, const TextureFiller& filler)
    : Texture(storage, desc)
{
    try {
        uploadWith(filler);
        if (desc_.generateMips)
            generateMips(0, ~0u);
    } catch (...) {
        release();
        throw;
    }
}

Texture::Texture(ThreadLocalStorage& storage, const Texture2DDesc& desc, const void* pixels, std::uint64_t rowPitch)
    : Texture(storage, TextureDesc::fromDesc2D(desc, UsageSampled | UsageStorage), pixels, rowPitch)
{
}

Texture::Texture(ThreadLocalStorage& storage, const Texture2DDesc& desc, const TextureFiller& filler)
    : Texture(storage, TextureDesc::fromDesc2D(desc, UsageSampled | UsageStorage), filler)
{
}

Texture::Texture(ThreadLocalStorage& storage, const GlTexture& adopted)
    : owner_(&storage)
    , image_(adopted)
{
    const bool mipmapped = adopted.desc.isMipmapped();
    desc_.kind = TextureKind::Texture2D;
    desc_.width = adopted.desc.width;
    desc_.height = adopted.desc.height;
    desc_.levels = mipmapped ? std::uint32_t(fullMipLevelCount(desc_.width, desc_.height)) : 1;
    desc_.generateMips = mipmapped ? 1 : 0;
    desc_.format = pixelFormatFromGl(adopted.desc.internalFormat);
    desc_.usage = UsageSampled | UsageStorage | (adopted.desc.isSparse() ? UsageSparse : 0);
    // An adopted texture belongs to someone else: it is never pooled.
    adopted_ = true;
}

Texture::Texture(Texture&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr))
    , desc_(other.desc_)
    , image_(other.image_)
    , adopted_(other.adopted_)
{
}

Texture& Texture::operator=(Texture&& other) noexcept
{
    if (this != &other) {
        release();
        owner_ = std::exchange(other.owner_, nullptr);
        desc_ = other.desc_;
        image_ = other.image_;
        adopted_ = other.adopted_;
    }
    return *this;
}

void Texture::create(const void* pixels, std::uint64_t rowPitch)
{
    const std::uint32_t internalFormat = glInternalFormat(desc_.format);
    image_.name = 0;
    image_.desc = {desc_.width, desc_.height,
                   GlTextureImmutable | (desc_.levels > 1 ? GlTextureMipmapped : 0u)
                       | ((desc_.usage & UsageSparse) ? GlTextureSparse : 0u),
                   internalFormat};
    const GlFormatInfo info = glFormatInfo(internalFormat);
    AlignedBytes repitched;
    if (pixels) {
        const std::uint64_t tight = std::uint64_t(desc_.width) * info.bytesPerPixel();
        const std::uint64_t aligned = uploadPitch(tight);
        const std::uint64_t source = desc_.kind == TextureKind::Texture2D && rowPitch != 0 ? rowPitch : tight;
        if (source != aligned) {
            const std::uint64_t rows = std::uint64_t(desc_.height) * std::max(1u, desc_.depth);
            repitched = alignedBytes(aligned * rows);
            copyRows(static_cast<const std::uint8_t*>(pixels), source, repitched.get(), aligned, tight, rows);
            pixels = repitched.get();
        }
    }
    owner_->activateSpareTextureUnit();
    const auto& g = gl();
    switch (desc_.kind) {
    case TextureKind::Texture1D: {
        g.GenTextures(1, &image_.name);
        GlScopedTextureBind bind(GL_TEXTURE_1D, image_.name);
        g.TexImage1D(GL_TEXTURE_1D, 0, GLint(internalFormat), GLsizei(desc_.width), 0, info.clientFormat(), info.type, pixels);
        break;
    }
    case TextureKind::Texture2D: {
        if (GlTexturePool* pool = owner_->texturePool()) {
            const auto [name, reused] = pool->acquire(image_.desc);
            image_.name = name;
            if (!reused)
                image_.allocate(pixels);
            else if (pixels)
                image_.upload(pixels);
        } else {
            g.GenTextures(1, &image_.name);
            image_.allocate(pixels);
        }
        break;
    }
    case TextureKind::Texture3D: {
        g.GenTextures(1, &image_.name);
        GlScopedTextureBind bind(GL_TEXTURE_3D, image_.name);
        g.TexImage3D(GL_TEXTURE_3D, 0, GLint(internalFormat), GLsizei(desc_.width), GLsizei(desc_.height),
                     GLsizei(desc_.depth), 0, info.clientFormat(), info.type, pixels);
        break;
    }
    }
}

void Texture::release()
{
    if (!owner_)
        return;
    if (adopted_) {
        // Someone else's texture: neither deleted nor pooled.
        owner_ = nullptr;
        return;
    }
    GlTexturePool* pool = owner_->texturePool();
    const bool poolable = pool && desc_.kind == TextureKind::Texture2D
                          && (!(desc_.usage & UsageSparse) || desc_.levels == 1) && !owner_->highestTextureUnit;
    if (poolable)
        pool->release(image_);
    else if (image_.name != 0)
        gl().DeleteTextures(1, &image_.name);
    owner_ = nullptr;
}

GlTexture Texture::detach()
{
    owner_ = nullptr;
    return image_;
}

void Texture::rebindOwner(ThreadLocalStorage& storage)
{
    if (owner_)
        owner_ = &storage;
}

Texture2DDesc Texture::desc2D() const
{
    return {desc_.width, desc_.height, (desc_.levels > 1 ? 1u : 0u) | ((desc_.usage & UsageSparse) ? 2u : 0u),
            desc_.format};
}

std::array<std::uint32_t, 3> Texture::levelSize(std::uint32_t level) const
{
    auto shift = [level](std::uint32_t v) { return level >= 32 ? 1u : std::max(1u, v >> level); };
    return {shift(desc_.width), shift(desc_.height), shift(desc_.depth)};
}

TextureRegion Texture::wholeLevel(std::uint32_t level) const
{
    const auto s = levelSize(level);
    return {0, 0, 0, s[0], s[1], s[2], level, 0};
}

void Texture::clear(const ClearColor& value, std::uint32_t level)
{
    const auto& g = gl();
    if (const auto* f = std::get_if<std::array<float, 4>>(&value)) {
        const bool zero = std::all_of(f->begin(), f->end(), [](float c) { return std::abs(c) <= 1e-5f; });
        g.ClearTexImage(image_.name, GLint(level), GL_RGBA, GL_FLOAT, zero ? nullptr : f->data());
        return;
    }
    const void* data = std::visit([](const auto& v) { return static_cast<const void*>(v.data()); }, value);
    const bool zero = std::visit([](const auto& v) { return std::all_of(v.begin(), v.end(), [](auto c) { return c == 0; }); }, value);
    g.ClearTexImage(image_.name, GLint(level), GL_RGBA_INTEGER, GL_UNSIGNED_INT, zero ? nullptr : data);
}

bool Texture::commitPages(const TextureRegion& r, bool commit)
{
    const auto& g = gl();
    if (g.TexturePageCommitmentEXT) {
        g.TexturePageCommitmentEXT(image_.name, GLint(r.level), GLint(r.x0), GLint(r.y0), GLint(r.z0),
                                   GLsizei(r.width()), GLsizei(r.height()), GLsizei(r.depth()), commit);
        return true;
    }
    if (!g.TexPageCommitmentARB)
        return false;
    owner_->activateSpareTextureUnit();
    GlScopedTextureBind bind(GL_TEXTURE_2D, image_.name);
    g.TexPageCommitmentARB(GL_TEXTURE_2D, GLint(r.level), GLint(r.x0), GLint(r.y0), GLint(r.z0), GLsizei(r.width()),
                           GLsizei(r.height()), GLsizei(r.depth()), commit);
    return true;
}

std::array<std::uint32_t, 3> sparsePageSize(PixelFormat format)
{
    const auto [x, y] = Zdk::sparsePageSize(glInternalFormat(format));
    return {std::uint32_t(x), std::uint32_t(y), 1};
}

// ---------------------------------------------------------------- uploads

void Texture::uploadRegion(const TextureRegion& r, const void* pixels, std::uint64_t rowPitch)
{
    const GlFormatInfo info = glFormatInfo(image_.desc.internalFormat);
    const std::uint32_t bpp = info.bytesPerPixel();
    const std::uint64_t aligned = uploadPitch(std::uint64_t(r.width()) * bpp);
    const bool rowLength = rowPitch != 0 && rowPitch != aligned && bpp != 0;
    const auto& g = gl();
    if (rowLength)
        g.PixelStorei(GL_UNPACK_ROW_LENGTH, GLint(rowPitch / bpp));
    struct ResetRowLength {
        bool active;
        ~ResetRowLength()
        {
            if (active)
                gl().PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        }
    } reset{rowLength};
    switch (desc_.kind) {
    case TextureKind::Texture1D: {
        owner_->activateSpareTextureUnit();
        GlScopedTextureBind bind(GL_TEXTURE_1D, image_.name);
        g.TexSubImage1D(GL_TEXTURE_1D, GLint(r.level), GLint(r.x0), GLsizei(r.width()), info.clientFormat(), info.type, pixels);
        break;
    }
    case TextureKind::Texture2D:
        if (g.TextureSubImage2D) {
            g.TextureSubImage2D(image_.name, GLint(r.level), GLint(r.x0), GLint(r.y0), GLsizei(r.width()),
                                GLsizei(r.height()), info.clientFormat(), info.type, pixels);
        } else {
            owner_->activateSpareTextureUnit();
            GlScopedTextureBind bind(GL_TEXTURE_2D, image_.name);
            g.TexSubImage2D(GL_TEXTURE_2D, GLint(r.level), GLint(r.x0), GLint(r.y0), GLsizei(r.width()),
                            GLsizei(r.height()), info.clientFormat(), info.type, pixels);
        }
        break;
    case TextureKind::Texture3D: {
        owner_->activateSpareTextureUnit();
        GlScopedTextureBind bind(GL_TEXTURE_3D, image_.name);
        g.TexSubImage3D(GL_TEXTURE_3D, GLint(r.level), GLint(r.x0), GLint(r.y0), GLint(r.z0), GLsizei(r.width()),
                        GLsizei(r.height()), GLsizei(r.depth()), info.clientFormat(), info.type, pixels);
        break;
    }
    }
}

void Texture::uploadRegionFromMemory(const TextureRegion& r, const void* pixels, std::uint64_t rowPitch)
{
    const std::uint64_t rows = std::uint64_t(r.height()) * r.depth();
    const std::uint64_t tight = std::uint64_t(r.width()) * glFormatInfo(image_.desc.internalFormat).bytesPerPixel();
    const std::uint64_t aligned = uploadPitch(tight);
    const std::uint64_t source = rowPitch != 0 ? rowPitch : tight;
    if (!pixels) {
        uploadRegion(r, nullptr, 0);
        return;
    }
    if (source == aligned) {
        uploadRegion(r, pixels, aligned);
        return;
    }
    AlignedBytes temporary = alignedBytes(aligned * rows);
    copyRows(static_cast<const std::uint8_t*>(pixels), source, temporary.get(), aligned, tight, rows);
    uploadRegion(r, temporary.get(), aligned);
}

void Texture::uploadRegionWith(const TextureRegion& r, const TextureFiller& filler)
{
    const std::uint64_t pitch = uploadPitch(std::uint64_t(r.width()) * transferBytesPerPixel());
    StagingAllocation block(*owner_, std::uint64_t(r.height()) * r.depth() * pitch);
    filler(block.data(), pitch);
    if (block.livesInRing()) {
        const auto [buffer, offset] = owner_->stagingLocation(block);
        BufferBinding unpack(GL_PIXEL_UNPACK_BUFFER, buffer);
        uploadRegion(r, reinterpret_cast<const void*>(std::uintptr_t(offset)), pitch);
    } else {
        uploadRegionFromMemory(r, block.data(), pitch);
    }
}

void Texture::uploadFromMemory(const void* pixels, std::uint64_t rowPitch)
{
    uploadRegionFromMemory(wholeLevel(0), pixels, rowPitch);
}

void Texture::uploadWith(const TextureFiller& filler)
{
    uploadRegionWith(wholeLevel(0), filler);
}

void Texture::uploadFromBuffer(const Buffer& buffer, const TextureRegion& r, std::uint64_t offset, std::uint64_t rowPitch)
{
    const GlFormatInfo info = glFormatInfo(image_.desc.internalFormat);
    const std::uint32_t bpp = info.bytesPerPixel();
    const std::uint64_t tight = std::uint64_t(bpp) * r.width();
    const std::uint64_t pitch = rowPitch != 0 ? rowPitch : tight;
    const auto& g = gl();
    BufferBinding unpack(GL_PIXEL_UNPACK_BUFFER, buffer.name());
    if (pitch != tight)
        g.PixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / bpp));
    const void* pointer = reinterpret_cast<const void*>(std::uintptr_t(offset));
    if (g.TextureSubImage2D) {
        g.TextureSubImage2D(image_.name, GLint(r.level), GLint(r.x0), GLint(r.y0), GLsizei(r.width()),
                            GLsizei(r.height()), info.clientFormat(), info.type, pointer);
    } else {
        owner_->activateSpareTextureUnit();
        GlScopedTextureBind bind(GL_TEXTURE_2D, image_.name);
        g.TexSubImage2D(GL_TEXTURE_2D, GLint(r.level), GLint(r.x0), GLint(r.y0), GLsizei(r.width()),
                        GLsizei(r.height()), info.clientFormat(), info.type, pointer);
    }
    if (pitch != tight)
        g.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

// ------------------------------------------------------------------ reads

void Texture::readRegion(const TextureRegion& r, std::uint64_t pitch, void* destination)
{
    const GlFormatInfo info = glFormatInfo(image_.desc.internalFormat);
    const auto& g = gl();
    const auto level = levelSize(r.level);
    // Whole-level reads size their buffer with every slice of a 3D level.
    const std::uint64_t bufferSize = pitch * r.height() * r.depth();
    if (r.x0 == 0 && r.y0 == 0 && r.z0 == 0 && r.width() == level[0] && r.height() == level[1]
        && r.depth() == level[2]) {
        if (g.GetTextureImage) {
            g.GetTextureImage(image_.name, GLint(r.level), info.clientFormat(), info.type, GLsizei(bufferSize), destination);
        } else {
            owner_->activateSpareTextureUnit();
            const GLenum target = glTarget(desc_.kind);
            GlScopedTextureBind bind(target, image_.name);
            g.GetTexImage(target, GLint(r.level), info.clientFormat(), info.type, destination);
        }
        return;
    }
    if (g.GetTextureSubImage) {
        g.GetTextureSubImage(image_.name, GLint(r.level), GLint(r.x0), GLint(r.y0), GLint(r.z0), GLsizei(r.width()),
                             GLsizei(r.height()), GLsizei(r.depth()), info.clientFormat(), info.type,
                             GLsizei(bufferSize), destination);
        return;
    }
    owner_->bindReadFramebuffer();
    g.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image_.name, GLint(r.level));
    g.ReadPixels(GLint(r.x0), GLint(r.y0), GLsizei(r.width()), GLsizei(r.height()), info.clientFormat(), info.type,
                 destination);
    owner_->bindDefaultFramebuffer();
}

void Texture::readInto(const TextureRegion& r, void* destination, std::uint64_t destinationPitch)
{
    const std::uint64_t tight = std::uint64_t(r.width()) * transferBytesPerPixel();
    const std::uint64_t aligned = readPitch(tight);
    const std::uint64_t pitch = destinationPitch != 0 ? destinationPitch : tight;
    const std::uint64_t rows = std::uint64_t(r.height()) * r.depth();
    if (destination && pitch == aligned) {
        readRegion(r, aligned, destination);
        return;
    }
    AlignedBytes temporary = alignedBytes(aligned * rows);
    readRegion(r, aligned, temporary.get());
    if (destination)
        copyRows(temporary.get(), aligned, static_cast<std::uint8_t*>(destination), pitch, tight, rows);
}

void Texture::download(const TextureRegion& r, const DownloadCallback& callback)
{
    const std::uint64_t pitch = readPitch(std::uint64_t(r.width()) * transferBytesPerPixel());
    AlignedBytes buffer = alignedBytes(pitch * r.height() * r.depth());
    readInto(r, buffer.get(), pitch);
    callback(buffer.get(), pitch);
}

PixelDataHandle Texture::readbackAsync(const TextureRegion& r, PixelData::Callback callback)
{
    const std::uint64_t pitch = readPitch(std::uint64_t(r.width()) * transferBytesPerPixel());
    const std::uint64_t size = pitch * r.height() * r.depth();
    ReadbackRequest request = owner_->createReadback(std::move(callback), size, pitch);
    PixelDataHandle entryUse(request.data);
    {
        BufferBinding pack(GL_PIXEL_PACK_BUFFER, request.buffer);
        readRegion(r, pitch, reinterpret_cast<void*>(std::uintptr_t(request.offset)));
    }
    return entryUse;
}

bool Texture::dumpDds(const std::filesystem::path& path, std::uint32_t level)
{
    // Dumps go to the program's temporary folder only.
    const TempDirManager_* manager = TempDirManager_::instance();
    const TempDirEntry* entry = manager ? manager->currentEntry() : nullptr;
    const auto runFolder = entry ? entry->runFolderPath() : std::nullopt;
    if (!runFolder)
        return false;
    std::error_code error;
    const auto root = std::filesystem::weakly_canonical(runFolder->toStdString(), error);
    const auto target = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    const auto [rootEnd, targetIt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (rootEnd != root.end() || targetIt == target.end())
        return false;

    const auto s = levelSize(level);
    const std::uint32_t w = s[0], h = s[1];
    const PixelLayout layout = pixelFormatInfo(desc_.format);
    const std::uint32_t size = layout.componentSize, c = layout.componentCount;
    std::array<std::uint32_t, 32> header{};
    header[0] = 0x20534444; // "DDS "
    header[1] = 124;
    header[2] = 0x1007;
    header[3] = h;
    header[4] = w;
    header[19] = 32;
    const std::uint32_t flagsByCount[] = {0, 0x20000, 0x20001, 0, 0x41};
    std::uint32_t& pfFlags = header[20];
    std::uint32_t& fourCC = header[21];
    std::uint32_t& bitCount = header[22];
    std::uint32_t& red = header[23];
    std::uint32_t& green = header[24];
    std::uint32_t& blue = header[25];
    std::uint32_t& alpha = header[26];
    header[27] = 0x1000;
    const bool floatLike = layout.componentType == ComponentType::Float || layout.componentType == ComponentType::Depth;
    // Masks follow the bytes as GL writes them: red first. A second channel
    // of a luminance image is its alpha.
    if (size == 1) {
        pfFlags = flagsByCount[std::min(c, 4u)];
        bitCount = 8 * c;
        red = 0xFF;
        if (c == 2)
            alpha = 0xFF00;
        if (c > 2) {
            green = 0xFF00;
            blue = 0xFF0000;
            alpha = c == 4 ? 0xFF000000 : 0;
            header[27] = 0x1002;
        }
    } else if (size == 2 && c < 4 && !floatLike) {
        pfFlags = flagsByCount[std::min(c, 4u)];
        bitCount = 16 * c;
        red = 0xFFFF;
        if (c == 2)
            alpha = 0xFFFF0000;
    } else {
        pfFlags = 0x4;
        const std::uint32_t base = size == 2 ? (floatLike ? 111 : 34) : 114;
        fourCC = base + std::uint32_t(std::bit_width(std::max(c, 1u)) - 1);
    }
    bool written = false;
    download(wholeLevel(level), [&](const std::uint8_t* pixels, std::uint64_t pitch) {
        std::ofstream out(target, std::ios::out | std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(header.data()), 128);
        const std::uint64_t row = std::uint64_t(w) * transferBytesPerPixel();
        for (std::uint32_t y = 0; y < h; ++y)
            out.write(reinterpret_cast<const char*>(pixels + y * pitch), std::streamsize(row));
        written = bool(out);
    });
    return written;
}

// ------------------------------------------------------- copies and mips

void Texture::copyRegion(const TextureRegion& dst, const Texture& source, const TextureRegion& src, std::int32_t filter)
{
    const bool sameSize = dst.width() == src.width() && dst.height() == src.height() && dst.depth() == src.depth();
    ThreadLocalStorage& storage = *owner_;
    struct RebindDefault {
        ThreadLocalStorage& storage;
        ~RebindDefault() { storage.bindDefaultFramebuffer(); }
    } rebind{storage};
    const auto& g = gl();
    if (image_.desc.internalFormat != GL_SRGB8_ALPHA8 || sameSize || filter != 1) {
        storage.bindReadFramebuffer();
        g.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, source.name(), GLint(src.level));
        storage.bindDrawFramebuffer();
        g.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, image_.name, GLint(dst.level));
        GlStateCache& cache = storage.glState().stateCache();
        if (cache.state().enables & (GlScissorTest | GlFramebufferSrgb)) {
            GlRenderState plain = cache.state();
            plain.setEnabled(GlScissorTest | GlFramebufferSrgb, false);
            cache.apply(plain);
        }
        g.BlitFramebuffer(GLint(src.x0), GLint(src.y0), GLint(src.x1), GLint(src.y1), GLint(dst.x0), GLint(dst.y0),
                          GLint(dst.x1), GLint(dst.y1), GL_COLOR_BUFFER_BIT, filter == 1 ? GL_LINEAR : GL_NEAREST);
        return;
    }
    shaderCopy(dst, source, src);
}

void Texture::shaderCopy(const TextureRegion& dst, const Texture& source, const TextureRegion& src)
{
    ThreadLocalStorage& storage = *owner_;
    GlContextState& gls = storage.glState();
    storage.resetVertexAttributes();
    gls.framebufferBinding().setTarget(image_, dst.level, GlTexture{});
    GlRenderState state;
    state.setEnabled(GlProgramPointSize | GlFramebufferSrgb, true);
    state.depthFunc = GL_LEQUAL;
    state.viewport = {GLint(dst.x0), GLint(dst.y0), GLint(dst.width()), GLint(dst.height())};
    gls.stateCache().apply(state);
    GlProgram* program = gls.resources().vertexFragmentProgram(SourcePiece::literal(blitVertexSource),
                                                               SourcePiece::literal(blitFragmentSource));
    if (!program)
        return;
    GlProgramScope scope(*program);
    const float w = float(std::max(1u, source.desc().width >> src.level));
    const float h = float(std::max(1u, source.desc().height >> src.level));
    const float uvtr[4] = {float(src.x0) / w, float(src.y0) / h, float(src.width()) / w, float(src.height()) / h};
    setUniformVec4(program->uniformLocation("uuvtr"), uvtr);
    // A scaled copy filters linearly: it is what the copy was asked for.
    static const GlSamplerParam linear[] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                                            {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}};
    GlTextureBinding binding(*program, "usmp0", source.name(), std::begin(linear), std::end(linear));
    const auto& g = gl();
    auto levelRange = [&](std::int32_t base, std::int32_t max) {
        if (g.TextureParameteri) {
            g.TextureParameteri(source.name(), GL_TEXTURE_BASE_LEVEL, base);
            g.TextureParameteri(source.name(), GL_TEXTURE_MAX_LEVEL, max);
        } else {
            g.ActiveTexture(GL_TEXTURE0 + binding.unit());
            g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, base);
            g.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, max);
        }
    };
    levelRange(GLint(src.level), GLint(src.level));
    g.DrawArrays(GL_TRIANGLES, 0, 3);
    levelRange(0, 1000);
}

void Texture::copyFrom(const Texture& source, std::int32_t filter)
{
    const auto s = source.levelSize(0);
    copyRegion(wholeLevel(0), source, {0, 0, 0, s[0], s[1], s[2], 0, 0}, filter);
}

void Texture::blitFrom(const Texture& source, std::int32_t filter)
{
    if (image_.desc.internalFormat == GL_SRGB8_ALPHA8 && source.size() == size()) {
        struct RebindDefault {
            ThreadLocalStorage& storage;
            ~RebindDefault() { storage.bindDefaultFramebuffer(); }
        } rebind{*owner_};
        shaderCopy(wholeLevel(0), source, source.wholeLevel(0));
        return;
    }
    copyFrom(source, filter);
}

void Texture::generateMips(std::uint32_t first, std::uint32_t last)
{
    const std::uint32_t n = image_.desc.isMipmapped() ? std::uint32_t(fullMipLevelCount(desc_.width, desc_.height)) : 1;
    last = std::min(last, n - 1);
    const auto& g = gl();
    if (first == 0 && last == n - 1 && image_.desc.internalFormat != GL_SRGB8_ALPHA8) {
        if (g.GenerateTextureMipmap) {
            g.GenerateTextureMipmap(image_.name);
        } else {
            owner_->activateSpareTextureUnit();
            GlScopedTextureBind bind(GL_TEXTURE_2D, image_.name);
            g.GenerateMipmap(GL_TEXTURE_2D);
        }
        return;
    }
    for (std::uint32_t l = first; l < last; ++l)
        copyRegion(wholeLevel(l + 1), *this, wholeLevel(l), 1);
}

} // namespace Zdk::NYLpp
