#include "paintengine/surfaces/EngineCachedSurface.h"

#include "paintengine/graph/EngineGpuResources.h"
#include "paintengine/surfaces/EngineBlockLayout.h"
#include "paintengine/surfaces/EngineBlockPrograms.h"
#include "paintengine/surfaces/EngineReadbackQueue.h"
#include "paintengine/surfaces/EngineSurfaceCache.h"

#include "gl/nylpp/RenderPass.h"
#include "zdkqt/DebugStreams.h"

#include <stdexcept>

namespace Zdk::PaintEngine {
namespace {

std::uint64_t plainBytes(const NYLpp::Texture& texture)
{
    if (texture.isEmpty())
        return 0;
    return std::uint64_t(texture.desc().width) * texture.desc().height * texture.bytesPerPixel();
}

// A texture of the description holding the bytes of a CPU copy (tight rows).
NYLpp::Texture textureFromCopy(NYLpp::ThreadLocalStorage& storage, const NYLpp::Texture2DDesc& desc,
                               const CompressedAlignedBuffer& copy)
{
    const NYLpp::Texture2DDesc plain{desc.width, desc.height, desc.flags & 1u, desc.format};
    if (copy.kind() == CompressionKind::None) {
        NYLpp::Texture t(storage, plain, copy.bytes().data(), desc.rowSize());
        if (plain.flags & 1)
            t.generateMips();
        return t;
    }
    AlignedByteBuffer pixels;
    pixels.resize(copy.uncompressedSize());
    if (!copy.decompressTo(pixels.data()))
        throw std::runtime_error("the CPU copy of an evicted surface does not expand to its size");
    NYLpp::Texture t(storage, plain, pixels.data(), desc.rowSize());
    if (plain.flags & 1)
        t.generateMips();
    return t;
}

} // namespace

std::uint64_t EngineCachedSurface::chargeOf(const NYLpp::Texture2DDesc& desc)
{
    if (desc.flags & 2)
        return 0;
    const std::uint64_t bytes = desc.byteSize();
    return (desc.flags & 1) ? bytes * 1366 >> 10 : bytes;
}

EngineCachedSurface::EngineCachedSurface(EngineSurfaceCache* cache) : cache_(cache) {}

EngineCachedSurface::~EngineCachedSurface()
{
    cancelJob();
}

EngineRect EngineCachedSurface::bounds() const
{
    if (state_ == NoStorage)
        return EngineRect::empty();
    return {x_, y_, x_ + width_, y_ + height_};
}

void EngineCachedSurface::setBounds(const EngineRect& rect)
{
    x_ = rect.x0;
    y_ = rect.y0;
    width_ = rect.width();
    height_ = rect.height();
}

void EngineCachedSurface::acquire()
{
    ++pinCount_;
    if (state_ == Evicted)
        restore();
    if (state_ == BlockLayoutStorage)
        unpack();
    markUsed();
}

void EngineCachedSurface::makeReady(std::uint32_t flags)
{
    if (state_ == Evicted)
        restore();
    if ((flags & 1) && state_ == BlockLayoutStorage)
        unpack();
    markUsed();
}

void EngineCachedSurface::unref()
{
    if (--refCount_ > 0)
        return;
    if (cache_)
        cache_->recycle(*this);
    else
        delete this;
}

void EngineCachedSurface::markUsed()
{
    if (cache_)
        cache_->touch(*this);
}

void EngineCachedSurface::setMemorySize(std::uint64_t bytes)
{
    if (!isUnmanaged())
        setGpuBytes(bytes);
}

void EngineCachedSurface::cancelJob()
{
    if (job_)
        job_->cancel();
}

void EngineCachedSurface::setGpuBytes(std::uint64_t bytes)
{
    const std::uint64_t old = gpuBytes_;
    gpuBytes_ = bytes;
    if (!cache_)
        return;
    if (bytes < old)
        cache_->releaseMemory(1, old - bytes);
    else if (bytes > old)
        cache_->addMemory(1, bytes - old);
}

void EngineCachedSurface::releaseGpuBytes()
{
    if (cache_ && gpuBytes_)
        cache_->releaseMemory(1, gpuBytes_);
    gpuBytes_ = 0;
}

void EngineCachedSurface::releaseCpuCopy()
{
    if (cpuAccounted_ && cache_)
        cache_->releaseMemory(0, cpuCopy_.bytes().size(), cpuCopy_.uncompressedSize());
    cpuAccounted_ = false;
    cpuCopy_.reset();
}

void EngineCachedSurface::adoptTexture(NYLpp::Texture texture, const EngineRect& region, std::uint32_t flags,
                                       std::array<std::int32_t, 2> tileSize)
{
    cancelJob();
    releaseGpuBytes();
    releaseCpuCopy();
    layout_.reset();
    texture_ = std::move(texture);
    x_ = region.x0 == EngineRect::empty().x0 ? 0 : region.x0;
    y_ = region.y0 == EngineRect::empty().y0 ? 0 : region.y0;
    tileWidth_ = tileSize[0];
    tileHeight_ = tileSize[1];
    setFlag(ExternalStorage, (flags & 1) != 0);
    setFlag(NotPackable, false);
    if (texture_.isEmpty()) {
        width_ = height_ = 0;
        state_ = NoStorage;
        return;
    }
    desc_ = texture_.desc2D();
    width_ = std::int32_t(desc_.width);
    height_ = std::int32_t(desc_.height);
    state_ = TextureStorage;
    setGpuBytes(chargeOf(desc_));
}

void EngineCachedSurface::adoptBlockLayout(std::unique_ptr<EngineBlockLayout> layout, const EngineRect& region)
{
    cancelJob();
    releaseGpuBytes();
    releaseCpuCopy();
    texture_.release();
    layout_ = std::move(layout);
    setBounds(region);
    desc_.width = std::uint32_t(region.width());
    desc_.height = std::uint32_t(region.height());
    if (!layout_->atlasTexture.isEmpty())
        desc_.format = layout_->atlasTexture.format();
    state_ = BlockLayoutStorage;
    setGpuBytes(plainBytes(layout_->atlasTexture));
}

void EngineCachedSurface::dropBlockLayout()
{
    cancelJob();
    if (state_ != BlockLayoutStorage)
        layout_.reset();
}

void EngineCachedSurface::setBlockLayout(std::unique_ptr<EngineBlockLayout> layout)
{
    layout_ = std::move(layout);
}

void EngineCachedSurface::dropStorage()
{
    cancelJob();
    releaseGpuBytes();
    releaseCpuCopy();
    texture_.release();
    layout_.reset();
    state_ = NoStorage;
}

bool EngineCachedSurface::canPack() const
{
    if (state_ != TextureStorage || pinCount_ != 0 || (flags_ & NotPackable) || isUnmanaged())
        return false;
    if (width_ > 8192 || height_ > 8192 || std::int64_t(width_) * height_ <= 256)
        return false;
    const auto type = NYLpp::pixelFormatInfo(desc_.format).componentType;
    return type != NYLpp::ComponentType::SInt && type != NYLpp::ComponentType::UInt;
}

void EngineCachedSurface::startPack()
{
    if (job_)
        return;
    if (!layout_) {
        if (flags_ & NotPackable)
            return;
        auto* job = new EngineReadbackJobPack(*this);
        job_ = job;
        cache_->queue().enqueue(job);
        return;
    }
    packNow();
}

void EngineCachedSurface::packNow()
{
    if (!layout_ || texture_.isEmpty())
        return;
    EngineGpuResources& resources = cache_->resources();
    const std::int32_t bs = layout_->blockSize();
    const std::array<std::int32_t, 2> offset{x_ - layout_->originX() * bs, y_ - layout_->originY() * bs};
    layout_->atlasTexture = packBlocks(resources, texture_, offset, *layout_);
    texture_.release();
    if (state_ == TextureStorage) {
        state_ = BlockLayoutStorage;
        setGpuBytes(plainBytes(layout_->atlasTexture));
    }
}

void EngineCachedSurface::evict()
{
    const std::uint64_t bytes = gpuBytes_;
    releaseGpuBytes();
    state_ = Evicted;
    if (job_) {
        job_->addBytes(bytes);
        return;
    }
    EngineReadbackJobBase* job = makeEvictJob();
    cache_->queue().enqueue(job);
}

EngineReadbackJobBase* EngineCachedSurface::makeEvictJob()
{
    auto* job = new EngineReadbackJobEvict(*this);
    job_ = job;
    return job;
}

void EngineCachedSurface::restore()
{
    if (cache_)
        cache_->completeReadbacks();
    if (job_)
        job_->settleNow();
    if (state_ != Evicted)
        return;
    NYLpp::ThreadLocalStorage& storage = cache_->resources().storage();
    const bool atlas = layout_ && layout_->atlasEvicted;
    NYLpp::Texture& target = atlas ? layout_->atlasTexture : texture_;
    if (target.isEmpty()) {
        if (cpuCopy_.uncompressedSize() == 0) {
            // No bytes came back (the read-back failed before the texture
            // was released, or never ran): nothing to restore.
            dbgError(QStringLiteral("EngineCachedSurface")) << "An evicted surface had no pixels to restore.";
            dropStorage();
            return;
        }
        NYLpp::Texture2DDesc desc = desc_;
        if (atlas) {
            const auto size = layout_->atlasPixelSize();
            desc = {size[0], size[1], 0, desc_.format};
        }
        target = textureFromCopy(storage, desc, cpuCopy_);
    }
    releaseCpuCopy();
    if (atlas)
        layout_->atlasEvicted = false;
    state_ = atlas ? BlockLayoutStorage : TextureStorage;
    setGpuBytes(atlas ? plainBytes(layout_->atlasTexture) : chargeOf(texture_.desc2D()));
}

void EngineCachedSurface::unpack()
{
    if (state_ != BlockLayoutStorage || !layout_)
        return;
    EngineGpuResources& resources = cache_->resources();
    const NYLpp::Texture2DDesc desc{std::uint32_t(width_), std::uint32_t(height_), desc_.flags & 1u, desc_.format};
    NYLpp::Texture full(resources.storage(), desc);
    {
        NYLpp::RenderPass pass(resources.storage(), NYLpp::Attachment(full));
        const std::int32_t bs = layout_->blockSize();
        const EngineRect target{x_ - layout_->originX() * bs, y_ - layout_->originY() * bs,
                                x_ - layout_->originX() * bs + width_, y_ - layout_->originY() * bs + height_};
        unpackBlocks(resources, pass, layout_->atlasTexture, layout_->layoutTexture, blockGridOf(*layout_), target);
    }
    if (desc.flags & 1)
        full.generateMips();
    const std::uint64_t old = gpuBytes_;
    const std::uint64_t fullBytes = chargeOf(desc);
    texture_ = std::move(full);
    layout_->atlasTexture.release();
    if (old >= fullBytes) {
        layout_.reset();
        setFlag(NotPackable, true);
    }
    desc_ = texture_.desc2D();
    state_ = TextureStorage;
    setGpuBytes(fullBytes);
}

void EngineCachedSurface::accountCpuStorage()
{
    if (cache_ && !cpuAccounted_) {
        cache_->addMemory(0, cpuCopy_.bytes().size(), cpuCopy_.uncompressedSize());
        cpuAccounted_ = true;
    }
}

std::array<float, 4> EngineCachedSurface::uvTransformFor(const EngineRect& rect, const EngineRect& bounds)
{
    const float iw = 1.f / float(bounds.width());
    const float ih = 1.f / float(bounds.height());
    return {float(rect.width()) * iw, float(rect.height()) * ih, float(rect.x0 - bounds.x0) * iw,
            float(rect.y0 - bounds.y0) * ih};
}

} // namespace Zdk::PaintEngine
