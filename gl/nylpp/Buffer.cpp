#include "gl/nylpp/Buffer.h"

#include "gl/base/GlContextState.h"
#include "gl/base/GlDispatch.h"
#include "gl/nylpp/Texture.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <utility>

namespace Zdk::NYLpp {

BufferBinding::BufferBinding(std::uint32_t target, std::uint32_t name)
    : target_(target)
{
    gl().BindBuffer(target, name);
}

BufferBinding::~BufferBinding()
{
    if (target_ != ~0u)
        gl().BindBuffer(target_, 0);
}

Buffer::Buffer(ThreadLocalStorage& storage, std::uint64_t flags, std::uint64_t size, const void* data)
    : storage_(&storage)
    , flags_(flags)
    , size_(size)
{
    create(data);
}

Buffer::Buffer(ThreadLocalStorage& storage, std::uint64_t flags, std::uint64_t size, const Initialiser& initialiser)
    : Buffer(storage, flags, size)
{
    try {
        update(initialiser, 0, size_);
    } catch (...) {
        release();
        throw;
    }
}

Buffer::Buffer(ThreadLocalStorage& storage, std::uint64_t flags, std::uint64_t size, const StagingSlice& slice)
    : storage_(&storage)
    , flags_(flags)
    , size_(size)
{
    if (!slice.allocation->livesInRing()) {
        create(slice.data());
        return;
    }
    create(nullptr);
    try {
        write(slice, 0, whole);
    } catch (...) {
        release();
        throw;
    }
}

Buffer::Buffer(Buffer&& other) noexcept
    : storage_(std::exchange(other.storage_, nullptr))
    , flags_(other.flags_)
    , size_(other.size_)
    , name_(other.name_)
{
}

Buffer& Buffer::operator=(Buffer&& other) noexcept
{
    if (this != &other) {
        release();
        storage_ = std::exchange(other.storage_, nullptr);
        flags_ = other.flags_;
        size_ = other.size_;
        name_ = other.name_;
    }
    return *this;
}

void Buffer::create(const void* data)
{
    gl().GenBuffers(1, &name_);
    BufferBinding binding(GL_COPY_WRITE_BUFFER, name_);
    gl().BufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(size_), data, GL_STATIC_DRAW);
}

void Buffer::release()
{
    if (!storage_)
        return;
    gl().DeleteBuffers(1, &name_);
    storage_ = nullptr;
}

void Buffer::setData(const void* data, std::uint64_t offset, std::uint64_t size)
{
    if (size == whole)
        size = size_;
    if (gl().NamedBufferSubData) {
        gl().NamedBufferSubData(name_, GLintptr(offset), GLsizeiptr(size), data);
        return;
    }
    BufferBinding binding(GL_COPY_WRITE_BUFFER, name_);
    gl().BufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(offset), GLsizeiptr(size), data);
}

void Buffer::write(const StagingSlice& slice, std::uint64_t offset, std::uint64_t size)
{
    if (size == whole)
        size = slice.allocation->size();
    if (!slice.allocation->livesInRing()) {
        setData(slice.data(), offset, size);
        return;
    }
    const auto [ring, ringOffset] = storage_->stagingLocation(*slice.allocation);
    const std::uint64_t source = ringOffset + slice.offset;
    if (gl().CopyNamedBufferSubData) {
        gl().CopyNamedBufferSubData(ring, name_, GLintptr(source), GLintptr(offset), GLsizeiptr(size));
        return;
    }
    BufferBinding write(GL_COPY_WRITE_BUFFER, name_);
    BufferBinding read(GL_COPY_READ_BUFFER, ring);
    gl().CopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GLintptr(source), GLintptr(offset), GLsizeiptr(size));
}

void Buffer::update(const Initialiser& initialiser, std::uint64_t offset, std::uint64_t size)
{
    if (size == whole)
        size = size_;
    StagingAllocation allocation(*storage_, size);
    initialiser(allocation.data()); // an empty function throws std::bad_function_call
    write({&allocation, 0}, offset, size);
}

void Buffer::copyFrom(const Buffer& source, std::uint64_t dstOffset, std::uint64_t srcOffset, std::uint64_t size)
{
    if (size == whole)
        size = source.size_;
    BufferBinding write(GL_COPY_WRITE_BUFFER, name_);
    BufferBinding read(GL_COPY_READ_BUFFER, source.name_);
    gl().CopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GLintptr(srcOffset), GLintptr(dstOffset),
                           GLsizeiptr(size));
}

void Buffer::readPixels(const Texture& texture, const TextureRegion& box, std::uint64_t offset, std::uint64_t rowPitch)
{
    const std::uint32_t bpp = texture.transferBytesPerPixel();
    const std::uint32_t width = box.x1 - box.x0;
    const std::uint32_t height = box.y1 - box.y0;
    const std::uint64_t tight = std::uint64_t(width) * bpp;
    if (rowPitch == 0)
        rowPitch = tight;
    BufferBinding pack(GL_PIXEL_PACK_BUFFER, name_);
    storage_->bindReadFramebuffer();
    gl().FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.name(), GLint(box.level));
    const GlFormatInfo info = glFormatInfo(texture.glTexture().desc.internalFormat);
    if (rowPitch != tight)
        gl().PixelStorei(GL_PACK_ROW_LENGTH, GLint(rowPitch / bpp));
    gl().ReadPixels(GLint(box.x0), GLint(box.y0), GLsizei(width), GLsizei(height), info.clientFormat(), info.type,
                    reinterpret_cast<void*>(std::uintptr_t(offset)));
    if (rowPitch != tight)
        gl().PixelStorei(GL_PACK_ROW_LENGTH, 0);
    storage_->bindDefaultFramebuffer();
}

void Buffer::readTexture(const Texture& texture, std::uint64_t offset, std::uint64_t rowPitch)
{
    readPixels(texture, texture.wholeLevel(0), offset, rowPitch);
}

void Buffer::rebindOwner(ThreadLocalStorage& storage)
{
    if (storage_)
        storage_ = &storage;
}

} // namespace Zdk::NYLpp
