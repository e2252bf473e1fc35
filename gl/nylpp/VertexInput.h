#pragma once
// Where a draw's vertex attributes come from: up to 16 buffer slots,
// attributes that each read one pixel format from a slot, and an optional
// buffer of 32-bit indices. The storage remembers the bound input by a
// process-wide id, so redrawing the same input issues no vertex-state calls.
#include "gl/nylpp/PixelFormat.h"

#include <boost/container/small_vector.hpp>
#include <boost/container/static_vector.hpp>

#include <cstdint>
#include <span>

namespace Zdk::NYLpp {

class Buffer;
class ThreadLocalStorage;

struct VertexAttribute {
    std::uint32_t location = 0; // 0 to 12
    std::uint32_t bufferSlot = 0;
    PixelFormat format = 0;
    std::uint32_t offset = 0;
    std::uint32_t flag = 0;
};

struct VertexBufferBinding {
    const Buffer* buffer = nullptr;
    std::uint64_t offset = 0;
    std::int32_t stride = 0;
    std::int32_t reserved = 0;
};

class VertexInput {
public:
    static constexpr std::size_t maxSlots = 16;

    // Throws std::invalid_argument for more than 16 slots, or for an
    // attribute naming no slot with a buffer or a location above 12.
    VertexInput(ThreadLocalStorage& storage, std::span<const VertexAttribute> attributes,
                std::span<const VertexBufferBinding> bufferSlots, const Buffer* indexBuffer = nullptr,
                std::int32_t topology = 4);
    VertexInput(VertexInput&& other) noexcept;
    VertexInput& operator=(VertexInput&& other) noexcept;

    void bind();
    std::uint64_t id() const { return id_; }
    const Buffer* indexBuffer() const { return indexBuffer_; }

private:
    ThreadLocalStorage* storage_;
    std::uint64_t id_;
    const Buffer* indexBuffer_;
    boost::container::static_vector<VertexBufferBinding, maxSlots> buffers_;
    boost::container::small_vector<VertexAttribute, 8> attributes_;
    std::int32_t topology_;
};

} // namespace Zdk::NYLpp
