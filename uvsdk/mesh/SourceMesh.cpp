#include "uvsdk/mesh/SourceMesh.h"

#include "uvsdk/mesh/Circulators.h"

#include <algorithm>
#include <ostream>

namespace mesh {

SourceEdge::SourceEdge(std::uint64_t key_, const HalfedgeList& paired, const HalfedgeList& remainingFirst,
                       const HalfedgeList& remainingSecond)
    : key(key_)
{
    for (Halfedge* h : paired)
        pairs.push_back({1, h, h->opposite()});
    for (Halfedge* h : remainingFirst) {
        if (remainingSecond.empty())
            pairs.push_back({3, h, nullptr});
        else
            for (Halfedge* f : remainingSecond)
                pairs.push_back({2, h, f});
    }
    if (remainingFirst.empty())
        for (Halfedge* f : remainingSecond)
            pairs.push_back({3, f, nullptr});
}

SourceMesh::SourceMesh() = default;
SourceMesh::~SourceMesh() = default;

SourceMesh::SourceMesh(SourceMesh&& other) noexcept
{
    *this = std::move(other);
}

SourceMesh& SourceMesh::operator=(SourceMesh&& other) noexcept
{
    if (this == &other)
        return *this;
    clear();
    // Swapping with emptied arrays moves the storage, so every address into it
    // stays valid, and leaves `other` with guaranteed empty arrays.
    name_.swap(other.name_);
    coordinates_.swap(other.coordinates_);
    vertices_.swap(other.vertices_);
    coordinateVertexOffsets_.swap(other.coordinateVertexOffsets_);
    faces_.swap(other.faces_);
    halfedges_.swap(other.halfedges_);
    triangles_.swap(other.triangles_);
    materialIds_.swap(other.materialIds_);
    materialFaceOffsets_.swap(other.materialFaceOffsets_);
    discardedFaces_.swap(other.discardedFaces_);
    modifiedFaces_.swap(other.modifiedFaces_);
    boundingBoxMin_ = other.boundingBoxMin_;
    boundingBoxMax_ = other.boundingBoxMax_;
    area_ = other.area_;
    return *this;
}

void SourceMesh::clear() noexcept
{
    std::string().swap(name_);
    std::vector<Point>().swap(coordinates_);
    RecordArray<Vertex>().swap(vertices_);
    std::vector<std::uint32_t>().swap(coordinateVertexOffsets_);
    RecordArray<Face>().swap(faces_);
    RecordArray<Halfedge>().swap(halfedges_);
    RecordArray<FaceTriangle>().swap(triangles_);
    std::vector<std::uint32_t>().swap(materialIds_);
    std::vector<std::uint32_t>().swap(materialFaceOffsets_);
    std::vector<std::uint32_t>().swap(discardedFaces_);
    std::vector<ModifiedFace>().swap(modifiedFaces_);
}

std::uint32_t SourceMesh::nbVertices() const
{
    std::size_t count = 0;
    for (const Vertex& v : vertices_)
        count += v.isValid();
    return utilities::toU32(count);
}

std::uint32_t SourceMesh::sourceFaceIndex(const Face* face) const
{
    const std::uint32_t k = faceIndex(face);
    const auto d = std::upper_bound(discardedFaces_.begin(), discardedFaces_.end(), k) - discardedFaces_.begin();
    return utilities::toU32(std::uint64_t(k) + std::uint64_t(d));
}

std::uint32_t SourceMesh::materialId(const Face* face) const
{
    const std::uint32_t k = faceIndex(face);
    const auto it = std::upper_bound(materialFaceOffsets_.begin(), materialFaceOffsets_.end(), k);
    return materialIds_.at(static_cast<std::size_t>(it - materialFaceOffsets_.begin()) - 1);
}

const SourceMesh::ModifiedFace* SourceMesh::modifiedFace(const Face* face) const
{
    const std::uint32_t k = faceIndex(face);
    const auto it = std::lower_bound(modifiedFaces_.begin(), modifiedFaces_.end(), k,
                                     [](const ModifiedFace& m, std::uint32_t i) { return m.faceIndex < i; });
    return it != modifiedFaces_.end() && it->faceIndex == k ? &*it : nullptr;
}

SourceMesh::VertexIterator SourceMesh::VertexIterator::firstValid(Vertex* begin, Vertex* end)
{
    while (begin != end && !begin->isValid())
        ++begin;
    return {begin, end};
}

SourceMesh::VertexIterator& SourceMesh::VertexIterator::operator++()
{
    do
        ++current_;
    while (current_ != end_ && !current_->isValid());
    return *this;
}

SourceMesh::VertexRange SourceMesh::validVertices()
{
    Vertex* b = vertices_.data();
    Vertex* e = b + vertices_.size();
    return {VertexIterator::firstValid(b, e), VertexIterator(e, e)};
}

SourceMesh::VertexRange SourceMesh::verticesOfCoordinate(const Point* coordinate)
{
    const std::uint32_t c = coordinateIndex(coordinate);
    Vertex* b = vertices_.data() + coordinateVertexOffsets_.at(c);
    Vertex* e = vertices_.data() + coordinateVertexOffsets_.at(std::size_t(c) + 1);
    return {VertexIterator::firstValid(b, e), VertexIterator(e, e)};
}

SourceMesh::HalfedgeList SourceMesh::halfedgesBetween(const Point* from, const Point* to) const
{
    HalfedgeList result;
    for (const Vertex& v : verticesOfCoordinate(from)) {
        Halfedge* h0 = v.halfedge();
        Halfedge* h = h0;
        do {
            if (h->vertex()->position() == to)
                result.push_back(h);
            h = h->prev()->opposite();
        } while (h && h != h0);
    }
    return result;
}

std::unique_ptr<SourceEdge> SourceMesh::edgeBetween(const Point* a, const Point* b) const
{
    const std::uint32_t ia = coordinateIndex(a), ib = coordinateIndex(b);
    const Point* lo = ia <= ib ? a : b;
    const Point* hi = ia <= ib ? b : a;
    const std::uint64_t key = (std::uint64_t(std::min(ia, ib)) << 32) | std::max(ia, ib);
    HalfedgeList back = halfedgesBetween(hi, lo);
    HalfedgeList forth = halfedgesBetween(lo, hi);
    HalfedgeList paired;
    for (auto it = back.begin(); it != back.end();) {
        Halfedge* h = *it;
        if (h->opposite()) {
            paired.push_back(h);
            forth.erase(std::remove(forth.begin(), forth.end(), h->opposite()), forth.end());
            it = back.erase(it);
        } else {
            ++it;
        }
    }
    return std::make_unique<SourceEdge>(key, paired, back, forth);
}

std::ostream& operator<<(std::ostream& s, const SourceMesh& m)
{
    s << "{ name: " << m.name();
    s << "; nbCoordinates: " << m.nbCoordinates();
    s << "; nbVertices: " << m.nbVertices();
    s << "; nbMaxTopologicalVertices: " << m.nbMaxTopologicalVertices();
    s << "; nbHalfedges: " << m.nbHalfedges();
    s << "; nbFaces: " << m.nbFaces();
    s << "; nbTriangles: " << m.nbTriangles();
    s << "; nbMaterials: " << m.nbMaterials();
    s << "; nbDiscardedFaces: " << m.nbDiscardedFaces();
    s << "; nbModifiedFaces: " << m.nbModifiedFaces();
    return s << " }";
}

} // namespace mesh
