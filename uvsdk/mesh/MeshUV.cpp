// Chart UVs: arrays of two scalars per chart vertex in vertexIndex order,
// scaling to a target area, UV triangle queries and imported UVs.

#include "uvsdk/mesh/Circulators.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/util/NumericCast.h"

#include <cmath>

namespace mesh {

namespace {

template <typename Scalar>
Scalar cross(const Scalar* uvs, std::size_t a, std::size_t b, std::size_t c)
{
    const Scalar ua = uvs[2 * a], va = uvs[2 * a + 1];
    return (uvs[2 * b] - ua) * (uvs[2 * c + 1] - va) - (uvs[2 * b + 1] - va) * (uvs[2 * c] - ua);
}

} // namespace

float Mesh::uvCrossProduct(const float* uvs, const Vertex* a, const Vertex* b, const Vertex* c) const
{
    return cross(uvs, vertexIndex(a), vertexIndex(b), vertexIndex(c));
}

double Mesh::uvCrossProduct(const double* uvs, const Vertex* a, const Vertex* b, const Vertex* c) const
{
    return cross(uvs, vertexIndex(a), vertexIndex(b), vertexIndex(c));
}

float Mesh::uvCrossProduct(const Vertex* a, const Vertex* b, const Vertex* c)
{
    const UV& ua = a->uv();
    const UV& ub = b->uv();
    const UV& uc = c->uv();
    return (ub.x() - ua.x()) * (uc.y() - ua.y()) - (ub.y() - ua.y()) * (uc.x() - ua.x());
}

void Mesh::setVertexUVs(const double* uvs)
{
    for (std::size_t i = 0; i < vertices_.size(); ++i)
        vertices_[i]->setUV(static_cast<float>(uvs[2 * i]), static_cast<float>(uvs[2 * i + 1]));
}

void Mesh::setVertexUVs(const float* uvs)
{
    for (std::size_t i = 0; i < vertices_.size(); ++i)
        vertices_[i]->setUV(uvs[2 * i], uvs[2 * i + 1]);
}

void Mesh::getVertexUVs(float* uvs) const
{
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        uvs[2 * i] = vertices_[i]->uv().x();
        uvs[2 * i + 1] = vertices_[i]->uv().y();
    }
}

void Mesh::getVertexUVs(double* uvs) const
{
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        uvs[2 * i] = vertices_[i]->uv().x();
        uvs[2 * i + 1] = vertices_[i]->uv().y();
    }
}

template <typename Scalar>
static void scaleToArea(const Mesh& chart, Scalar target, Scalar* uvs)
{
    const std::uint64_t n = 2 * std::uint64_t(utilities::toU32(chart.vertices().size()));
    const Scalar factor = std::sqrt(target / chart.uvArea(uvs));
    for (std::uint64_t i = 0; i < n; ++i)
        uvs[i] *= factor;
}

void Mesh::scaleUVsToArea(double target, double* uvs) const
{
    scaleToArea(*this, target, uvs);
}

void Mesh::scaleUVsToArea(float target, float* uvs) const
{
    scaleToArea(*this, target, uvs);
}

#define PLESSA_UV_QUERIES(Scalar, ARGS, PASS)                                                              \
    Scalar Mesh::uvArea(ARGS) const                                                                          \
    {                                                                                                        \
        Scalar sum = 0;                                                                                      \
        forEachUVTriangle(PASS [&](Scalar c) { sum += std::abs(c); return true; });                          \
        return sum * Scalar(0.5);                                                                            \
    }                                                                                                        \
    Scalar Mesh::signedUVArea(ARGS) const                                                                    \
    {                                                                                                        \
        Scalar sum = 0;                                                                                      \
        forEachUVTriangle(PASS [&](Scalar c) { sum += c; return true; });                                    \
        return sum * Scalar(0.5);                                                                            \
    }                                                                                                        \
    bool Mesh::hasNoFlippedUVTriangles(ARGS) const                                                           \
    {                                                                                                        \
        return forEachUVTriangle(PASS [](Scalar c) { return c >= 0; });                                      \
    }                                                                                                        \
    std::uint32_t Mesh::nbFlippedUVTriangles(ARGS) const                                                     \
    {                                                                                                        \
        std::int32_t count = 0;                                                                              \
        forEachUVTriangle(PASS [&](Scalar c) { count += c <= 0 ? 1 : 0; return true; });                     \
        return static_cast<std::uint32_t>(count);                                                            \
    }

#define PLESSA_COMMA ,
PLESSA_UV_QUERIES(float, const float* uvs, uvs PLESSA_COMMA)
PLESSA_UV_QUERIES(double, const double* uvs, uvs PLESSA_COMMA)
PLESSA_UV_QUERIES(float, , )
#undef PLESSA_COMMA
#undef PLESSA_UV_QUERIES

bool Mesh::hasUserImportedUVs() const
{
    for (const Face* f : faces_)
        for (FaceHalfedgeIterator it = f->begin(); !(it == f->end()); ++it)
            if (!it->hasUV())
                return false;
    return true;
}

bool Mesh::canSetVertexUVsFromUserImports() const
{
    if (!hasUserImportedUVs())
        return false;
    for (const Vertex* v : vertices_) {
        if (!v->halfedge())
            continue;
        const Halfedge* previous = nullptr;
        for (VertexHalfedgeCirculator it = VertexHalfedgeCirculator::begin(*v), end = VertexHalfedgeCirculator::end(*v);
             !(it == end); ++it) {
            const Halfedge* h = *it;
            if (previous && previous->uv() != h->uv())
                return false;
            previous = h;
        }
    }
    return true;
}

void Mesh::setVertexUVsFromUserImports()
{
    for (Vertex* v : vertices_) {
        const UV& uv = v->halfedge()->prev()->uv();
        v->setUV(uv.x(), uv.y());
    }
}

} // namespace mesh
