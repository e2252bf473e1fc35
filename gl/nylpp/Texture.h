#pragma once
// The GL abstraction's texture: a movable GL texture owned through the
// thread storage that created it, with its full description. Plain 2D
// textures are made from and given back to the storage's recycling pool.
// Uploads, reads, asynchronous read-backs, copies and mip generation all use
// the texture's own transfer format and the GL transfer alignments.
#include "gl/base/GlTexture.h"
#include "gl/nylpp/PixelFormat.h"
#include "gl/nylpp/Readback.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>
#include <variant>

namespace Zdk::NYLpp {

class Buffer;
class ThreadLocalStorage;

enum class TextureKind : std::int32_t { Texture1D = 0, Texture2D = 1, Texture3D = 2 };

enum TextureUsage : std::uint32_t { UsageSampled = 0x01, UsageStorage = 0x04, UsageDepth = 0x08, UsageSparse = 0x10 };

struct Texture2DDesc {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t flags = 0; // bit 0 mipmapped, bit 1 sparse
    PixelFormat format = 0;

    std::uint64_t rowSize() const { return std::uint64_t(width) * bytesPerPixel(format); }
    std::uint64_t byteSize() const { return rowSize() * height; }
    std::uint32_t levelCount() const;
    bool operator==(const Texture2DDesc&) const = default;
};

struct TextureDesc {
    TextureKind kind = TextureKind::Texture2D;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t layers = 1;
    std::uint32_t levels = 1;
    std::uint32_t generateMips = 0;
    std::uint32_t samples = 1;
    PixelFormat format = 0;
    std::uint32_t usage = UsageSampled | UsageStorage;

    static TextureDesc fromDesc2D(const Texture2DDesc& desc, std::uint32_t usage);
};

struct TextureRegion {
    std::uint32_t x0 = 0, y0 = 0, z0 = 0;
    std::uint32_t x1 = 0, y1 = 0, z1 = 1;
    std::uint32_t level = 0;
    std::uint32_t layer = 0;

    static TextureRegion rect(std::uint32_t x0, std::uint32_t y0, std::uint32_t x1, std::uint32_t y1,
                              std::uint32_t level = 0)
    {
        return {x0, y0, 0, x1, y1, 1, level, 0};
    }
    std::uint32_t width() const { return x1 - x0; }
    std::uint32_t height() const { return y1 - y0; }
    std::uint32_t depth() const { return z1 - z0; }
    bool operator==(const TextureRegion&) const = default;
};

using ClearColor = std::variant<std::array<float, 4>, std::array<std::int32_t, 4>, std::array<std::uint32_t, 4>>;

// Writes pixels of a whole region, row after row `pitch` bytes apart.
using TextureFiller = std::function<void(std::uint8_t* destination, std::uint64_t pitch)>;
using DownloadCallback = std::function<void(const std::uint8_t* pixels, std::uint64_t pitch)>;

class Texture {
public:
    Texture() = default;
    Texture(ThreadLocalStorage& storage, const TextureDesc& desc, const void* pixels = nullptr, std::uint64_t rowPitch = 0);
    Texture(ThreadLocalStorage& storage, const TextureDesc& desc, const TextureFiller& filler);
    Texture(ThreadLocalStorage& storage, const Texture2DDesc& desc, const void* pixels = nullptr, std::uint64_t rowPitch = 0);
    Texture(ThreadLocalStorage& storage, const Texture2DDesc& desc, const TextureFiller& filler);
    // Adopts a foreign GL 2D texture; it is released like any other unless detached.
    Texture(ThreadLocalStorage& storage, const GlTexture& adopted);
    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    ~Texture() { release(); }

    void release();
    // Forgets the GL texture without deleting it and hands it to the caller.
    GlTexture detach();
    void rebindOwner(ThreadLocalStorage& storage);

    bool isEmpty() const { return owner_ == nullptr; }
    ThreadLocalStorage* owner() const { return owner_; }
    const TextureDesc& desc() const { return desc_; }
    const GlTexture& glTexture() const { return image_; }
    std::uint32_t name() const { return image_.name; }
    PixelFormat format() const { return desc_.format; }
    Texture2DDesc desc2D() const;
    std::array<std::uint32_t, 2> size() const { return {desc_.width, desc_.height}; }
    std::array<std::uint32_t, 3> levelSize(std::uint32_t level) const;
    std::uint32_t bytesPerPixel() const { return NYLpp::bytesPerPixel(desc_.format); }
    // Bytes per pixel of the GL transfer form every upload and read uses
    // (4 for the depth formats of fewer bytes, which travel as floats).
    std::uint32_t transferBytesPerPixel() const { return glFormatInfo(image_.desc.internalFormat).bytesPerPixel(); }
    std::uint32_t levelCount() const { return desc_.levels; }
    TextureRegion wholeLevel(std::uint32_t level = 0) const;

    void clear(const ClearColor& value, std::uint32_t level = 0);
    // Commits or decommits the pages of a sparse texture; false when the
    // driver has no sparse textures.
    bool commitPages(const TextureRegion& region, bool commit);

    // Uploads in the texture's transfer format; a pitch of 0 means tight rows.
    void uploadRegion(const TextureRegion& region, const void* pixels, std::uint64_t rowPitch);
    void uploadRegionFromMemory(const TextureRegion& region, const void* pixels, std::uint64_t rowPitch);
    void uploadRegionWith(const TextureRegion& region, const TextureFiller& filler);
    void uploadFromMemory(const void* pixels, std::uint64_t rowPitch = 0);
    void uploadWith(const TextureFiller& filler);
    void uploadFromBuffer(const Buffer& buffer, const TextureRegion& region, std::uint64_t offset, std::uint64_t rowPitch);

    void readRegion(const TextureRegion& region, std::uint64_t readPitch, void* destination);
    void readInto(const TextureRegion& region, void* destination, std::uint64_t destinationPitch = 0);
    void download(const TextureRegion& region, const DownloadCallback& callback);
    void download(const DownloadCallback& callback) { download(wholeLevel(0), callback); }
    PixelDataHandle readbackAsync(const TextureRegion& region, PixelData::Callback callback = {});
    // Writes one level as an uncompressed DDS file; refuses (false) a path
    // outside the program's temporary folder.
    bool dumpDds(const std::filesystem::path& path, std::uint32_t level);

    void copyRegion(const TextureRegion& destination, const Texture& source, const TextureRegion& sourceRegion,
                    std::int32_t filter);
    void copyFrom(const Texture& source, std::int32_t filter);
    // Blits the whole source over the whole texture, scaling; an equal-size
    // sRGB destination goes through a shader pass.
    void blitFrom(const Texture& source, std::int32_t filter);
    void generateMips(std::uint32_t first = 0, std::uint32_t last = ~0u);

private:
    void create(const void* pixels, std::uint64_t rowPitch);
    void shaderCopy(const TextureRegion& destination, const Texture& source, const TextureRegion& sourceRegion);

    ThreadLocalStorage* owner_ = nullptr;
    TextureDesc desc_;
    GlTexture image_;
    bool adopted_ = false;
};

// The texts of the built-in copy program (checked by the shader validator).
std::string_view builtInBlitVertexSource();
std::string_view builtInBlitFragmentSource();

// Row pitch of a read-back: the row rounded up to the pack alignment.
std::uint64_t readPitch(std::uint64_t tightRow);
// Row pitch of an upload: the row rounded up to the unpack alignment.
std::uint64_t uploadPitch(std::uint64_t tightRow);
std::array<std::uint32_t, 3> sparsePageSize(PixelFormat format);

} // namespace Zdk::NYLpp
