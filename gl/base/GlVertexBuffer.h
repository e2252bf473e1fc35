#pragma once
// The base layer's own mesh path: float vertex attributes keyed by vertex
// semantic in one array buffer, an optional 32-bit index buffer, and a
// scoped binding to a program's attribute locations for the draws.
#include <GL/glew.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>

namespace Zdk {

struct GlVertexAttrib {
    std::int32_t semantic = 0; // 1-13; 0 ends a layout
    std::uint32_t components = 0;
    std::uint64_t offset = 0;
    std::uint64_t stride = 0; // 0: the buffer's stride
};

class GlVertexBuffer {
public:
    GlVertexBuffer(std::uint32_t vertexCount, const GlVertexAttrib* layout, std::uint64_t stride = 0);
    GlVertexBuffer(GlVertexBuffer&& other) noexcept;
    GlVertexBuffer& operator=(GlVertexBuffer&&) = delete;
    ~GlVertexBuffer();

    void upload(const void* data, std::uint32_t usage);

    std::uint32_t id() const { return id_; }
    std::uint32_t vertexCount() const { return vertexCount_; }
    std::uint64_t stride() const { return stride_; }
    std::uint64_t byteSize() const { return byteSize_; }
    const GlVertexAttrib* layoutBegin() const { return layoutBegin_; }
    const GlVertexAttrib* layoutEnd() const { return layoutEnd_; }

private:
    std::uint32_t id_ = 0;
    std::uint32_t vertexCount_ = 0;
    std::uint64_t stride_ = 0;
    std::uint64_t byteSize_ = 0;
    const GlVertexAttrib* layoutBegin_ = nullptr;
    const GlVertexAttrib* layoutEnd_ = nullptr;
};

class GlMesh {
public:
    GlMesh(std::uint32_t vertexCount, const GlVertexAttrib* layout, std::uint64_t stride, std::uint32_t indexCount);
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;

    void upload(const std::uint32_t* indices, const void* vertices, std::uint32_t usage);

    const GlVertexBuffer& vertices() const { return *vertices_; }
    std::uint32_t indexBuffer() const { return indexBuffer_; }
    std::uint32_t indexCount() const { return indexCount_; }

private:
    std::optional<GlVertexBuffer> ownVertices_;
    GlVertexBuffer* vertices_ = nullptr;
    std::uint32_t indexBuffer_ = 0;
    std::uint32_t indexCount_ = 0;
};

class GlVertexBinding {
public:
    // Throws std::out_of_range ("invalid bitset position") for a semantic
    // outside 0-13, before anything is bound.
    GlVertexBinding(const GlVertexBuffer& buffer, const std::array<std::int32_t, 14>& locations);
    GlVertexBinding(const GlMesh& mesh, const std::array<std::int32_t, 14>& locations);
    ~GlVertexBinding() { release(); }
    GlVertexBinding(const GlVertexBinding&) = delete;
    GlVertexBinding& operator=(const GlVertexBinding&) = delete;

    void drawArrays(std::uint32_t mode) const;
    void drawElements(std::uint32_t mode) const;
    void release();

private:
    const std::array<std::int32_t, 14>* locations_;
    std::bitset<14> enabled_;
    const GlVertexBuffer* vertexBuffer_ = nullptr;
    std::uint32_t arrayTarget_ = std::uint32_t(-1);
    const GlMesh* mesh_ = nullptr;
};

} // namespace Zdk
