#include "gl/nylpp/VertexInput.h"

#include "gl/base/GlDispatch.h"
#include "gl/nylpp/Buffer.h"
#include "gl/nylpp/ThreadLocalStorage.h"

#include <atomic>
#include <stdexcept>
#include <utility>

namespace Zdk::NYLpp {

namespace {

std::atomic<std::uint64_t> g_nextId{0};

} // namespace

VertexInput::VertexInput(ThreadLocalStorage& storage, std::span<const VertexAttribute> attributes,
                         std::span<const VertexBufferBinding> bufferSlots, const Buffer* indexBuffer, std::int32_t topology)
    : storage_(&storage)
    , id_(++g_nextId)
    , indexBuffer_(indexBuffer)
    , topology_(topology)
{
    if (bufferSlots.size() > maxSlots)
        throw std::invalid_argument("a vertex input takes at most 16 buffer bufferSlots");
    // Checked here so that a bad attribute never reaches GL half bound.
    for (const auto& a : attributes) {
        if (a.location >= 13)
            throw std::invalid_argument("vertex attribute locations run from 0 to 12");
        if (a.bufferSlot >= bufferSlots.size() || !bufferSlots[a.bufferSlot].buffer)
            throw std::invalid_argument("a vertex attribute names a slot without a buffer");
    }
    buffers_.assign(bufferSlots.begin(), bufferSlots.end());
    attributes_.assign(attributes.begin(), attributes.end());
}

VertexInput::VertexInput(VertexInput&& other) noexcept
    : storage_(other.storage_)
    , id_(other.id_)
    , indexBuffer_(other.indexBuffer_)
    , buffers_(std::move(other.buffers_))
    , attributes_(std::move(other.attributes_))
    , topology_(other.topology_)
{
    other.buffers_.clear();
    other.attributes_.clear();
}

VertexInput& VertexInput::operator=(VertexInput&& other) noexcept
{
    id_ = other.id_;
    buffers_ = std::move(other.buffers_);
    indexBuffer_ = other.indexBuffer_;
    attributes_ = std::move(other.attributes_);
    topology_ = other.topology_;
    other.buffers_.clear();
    other.attributes_.clear();
    return *this;
}

void VertexInput::bind()
{
    ThreadLocalStorage& s = *storage_;
    if (s.currentVertexInput == id_)
        return;
    const auto& g = gl();
    std::uint32_t used = 0;
    std::uint32_t previousBuffer = ~0u;
    for (const VertexAttribute& a : attributes_) {
        if (!(s.enabledVertexAttributes & (1u << a.location)))
            g.EnableVertexAttribArray(a.location);
        const GlFormatInfo info = glFormatOfLayout(pixelFormatInfo(a.format));
        const VertexBufferBinding& slot = buffers_[a.bufferSlot];
        if (slot.buffer->name() != previousBuffer) {
            g.BindBuffer(GL_ARRAY_BUFFER, slot.buffer->name());
            previousBuffer = slot.buffer->name();
        }
        g.VertexAttribPointer(a.location, GLint(info.count), info.type, GL_FALSE, slot.stride,
                              reinterpret_cast<const void*>(std::uintptr_t(slot.offset + a.offset)));
        used |= 1u << a.location;
        s.enabledVertexAttributes &= ~(1u << a.location);
    }
    s.resetVertexAttributes();
    s.enabledVertexAttributes = used;
    if (!attributes_.empty())
        g.BindBuffer(GL_ARRAY_BUFFER, 0);
    if (indexBuffer_)
        g.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_->name());
    s.currentVertexInput = id_;
}

} // namespace Zdk::NYLpp
