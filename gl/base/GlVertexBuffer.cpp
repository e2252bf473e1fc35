#include "gl/base/GlVertexBuffer.h"

#include "gl/base/GlDispatch.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Zdk {

GlVertexBuffer::GlVertexBuffer(std::uint32_t vertexCount, const GlVertexAttrib* layout, std::uint64_t stride)
    : vertexCount_(vertexCount)
    , stride_(stride)
{
    gl().GenBuffers(1, &id_);
    const GlVertexAttrib* end = layout;
    while (end->semantic != 0)
        ++end;
    if (stride_ == 0)
        for (const GlVertexAttrib* a = layout; a != end; ++a)
            stride_ += 4 * a->components;
    for (const GlVertexAttrib* a = layout; a != end; ++a) {
        const std::uint64_t extent = a->stride != 0 ? a->stride * vertexCount_ + a->offset : vertexCount_ * stride_;
        byteSize_ = std::max(byteSize_, extent);
    }
    layoutBegin_ = layout;
    layoutEnd_ = end;
}

GlVertexBuffer::GlVertexBuffer(GlVertexBuffer&& other) noexcept
    : id_(std::exchange(other.id_, 0))
    , vertexCount_(other.vertexCount_)
    , stride_(other.stride_)
    , byteSize_(other.byteSize_)
    , layoutBegin_(other.layoutBegin_)
    , layoutEnd_(other.layoutEnd_)
{
}

GlVertexBuffer::~GlVertexBuffer()
{
    if (id_ != 0)
        gl().DeleteBuffers(1, &id_);
}

void GlVertexBuffer::upload(const void* data, std::uint32_t usage)
{
    gl().BindBuffer(GL_ARRAY_BUFFER, id_);
    gl().BufferData(GL_ARRAY_BUFFER, GLsizeiptr(byteSize_), data, usage);
    gl().BindBuffer(GL_ARRAY_BUFFER, 0);
}

GlMesh::GlMesh(std::uint32_t vertexCount, const GlVertexAttrib* layout, std::uint64_t stride, std::uint32_t indexCount)
    : ownVertices_(std::in_place, vertexCount, layout, stride)
    , indexCount_(indexCount)
{
    vertices_ = &*ownVertices_;
    gl().GenBuffers(1, &indexBuffer_);
}

GlMesh::~GlMesh()
{
    if (indexBuffer_ != 0)
        gl().DeleteBuffers(1, &indexBuffer_);
    ownVertices_.reset();
}

void GlMesh::upload(const std::uint32_t* indices, const void* vertices, std::uint32_t usage)
{
    if (ownVertices_)
        ownVertices_->upload(vertices, usage);
    gl().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    gl().BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indexCount_) * 4, indices, usage);
    gl().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

GlVertexBinding::GlVertexBinding(const GlVertexBuffer& buffer, const std::array<std::int32_t, 14>& locations)
    : locations_(&locations)
{
    for (const GlVertexAttrib* a = buffer.layoutBegin(); a != buffer.layoutEnd(); ++a) {
        if (a->semantic < 0 || a->semantic >= 14)
            throw std::out_of_range("invalid bitset position");
        enabled_.set(std::size_t(a->semantic));
    }
    const auto& g = gl();
    for (std::size_t s = 1; s < 14; ++s)
        if (locations[s] != -1 && enabled_.test(s))
            g.EnableVertexAttribArray(GLuint(locations[s]));
    vertexBuffer_ = &buffer;
    arrayTarget_ = GL_ARRAY_BUFFER;
    g.BindBuffer(GL_ARRAY_BUFFER, buffer.id());
    for (const GlVertexAttrib* a = buffer.layoutBegin(); a != buffer.layoutEnd(); ++a) {
        const std::int32_t location = locations[a->semantic];
        if (location == -1)
            continue;
        g.VertexAttribPointer(GLuint(location), GLint(a->components), GL_FLOAT, GL_FALSE,
                              GLsizei(a->stride != 0 ? a->stride : buffer.stride()),
                              reinterpret_cast<const void*>(std::uintptr_t(a->offset)));
    }
}

GlVertexBinding::GlVertexBinding(const GlMesh& mesh, const std::array<std::int32_t, 14>& locations)
    : GlVertexBinding(mesh.vertices(), locations)
{
    mesh_ = &mesh;
    gl().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer());
}

void GlVertexBinding::drawArrays(std::uint32_t mode) const
{
    gl().DrawArrays(mode, 0, GLsizei(vertexBuffer_->vertexCount()));
}

void GlVertexBinding::drawElements(std::uint32_t mode) const
{
    gl().DrawElements(mode, GLsizei(mesh_->indexCount()), GL_UNSIGNED_INT, nullptr);
}

void GlVertexBinding::release()
{
    if (arrayTarget_ == std::uint32_t(-1))
        return;
    gl().BindBuffer(arrayTarget_, 0);
    arrayTarget_ = std::uint32_t(-1);
    for (std::size_t s = 1; s < 14; ++s)
        if ((*locations_)[s] != -1 && enabled_.test(s))
            gl().DisableVertexAttribArray(GLuint((*locations_)[s]));
}

} // namespace Zdk
