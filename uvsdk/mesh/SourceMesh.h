#pragma once
// The library's own copy of one input mesh: welded coordinates, topological
// vertex groups, faces, halfedges and triangles, and the bookkeeping that leads
// every kept face back to the caller's input face and material.
//
// Records point to each other by address; every array is reserved to its final
// size before it is filled and never reallocates. A source mesh is moved, never
// copied.

#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Halfedge.h"
#include "uvsdk/mesh/Point.h"
#include "uvsdk/mesh/RecordArray.h"
#include "uvsdk/mesh/SourceMeshInput.h"
#include "uvsdk/mesh/Vertex.h"
#include "uvsdk/util/NumericCast.h"

#include <boost/container/small_vector.hpp>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace mesh {

class VertexHalfedgeLists;
struct HalfedgeEnds;

// The halfedge pairs between two coordinates.
struct SourceEdge {
    struct Pair {
        std::uint32_t kind = 0; // 1 opposite pair, 2 unpaired opposite directions, 3 single halfedge
        Halfedge* first = nullptr;
        Halfedge* second = nullptr;
    };
    using HalfedgeList = boost::container::small_vector<Halfedge*, 8>;

    SourceEdge(std::uint64_t key, const HalfedgeList& paired, const HalfedgeList& remainingFirst,
               const HalfedgeList& remainingSecond);

    std::uint64_t key = 0;
    std::vector<Pair> pairs;
};

class SourceMesh {
public:
    struct ModifiedFace {
        std::uint32_t faceIndex = 0;
        // Per input corner: its corner in the kept face, 0xFFFFFFFF when dropped.
        std::vector<std::uint32_t> cornerMap;
    };
    using HalfedgeList = SourceEdge::HalfedgeList;

    // Walks the valid records of a run of vertex records.
    class VertexIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Vertex;
        using difference_type = std::ptrdiff_t;
        using pointer = Vertex*;
        using reference = Vertex&;
        VertexIterator() = default;
        VertexIterator(Vertex* current, Vertex* end) : current_(current), end_(end) {}
        static VertexIterator firstValid(Vertex* begin, Vertex* end);
        Vertex& operator*() const { return *current_; }
        Vertex* operator->() const { return current_; }
        VertexIterator& operator++();
        VertexIterator operator++(int)
        {
            VertexIterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const VertexIterator& a, const VertexIterator& b) { return a.current_ == b.current_; }

    private:
        Vertex* current_ = nullptr;
        Vertex* end_ = nullptr;
    };
    struct VertexRange {
        VertexIterator first, last;
        VertexIterator begin() const { return first; }
        VertexIterator end() const { return last; }
    };

    class AdjacencyIterator;
    class EdgeIterator;
    struct AdjacencyRange;

    SourceMesh();
    // Builds the record from one input mesh; all or nothing.
    explicit SourceMesh(const SourceMeshInput& input);
    SourceMesh(SourceMesh&& other) noexcept;
    SourceMesh& operator=(SourceMesh&& other) noexcept;
    SourceMesh(const SourceMesh&) = delete;
    SourceMesh& operator=(const SourceMesh&) = delete;
    ~SourceMesh();

    // -- counts (checked 32-bit) -------------------------------------------
    std::uint32_t nbCoordinates() const { return utilities::toU32(coordinates_.size()); }
    std::uint32_t nbVertices() const;
    std::uint32_t nbMaxTopologicalVertices() const { return utilities::toU32(vertices_.size()); }
    std::uint32_t nbHalfedges() const { return utilities::toU32(halfedges_.size()); }
    std::uint32_t nbFaces() const { return utilities::toU32(faces_.size()); }
    std::uint32_t nbTriangles() const { return utilities::toU32(triangles_.size()); }
    std::uint32_t nbMaterials() const { return utilities::toU32(materialIds_.size()); }
    std::uint32_t nbDiscardedFaces() const { return utilities::toU32(discardedFaces_.size()); }
    std::uint32_t nbModifiedFaces() const { return utilities::toU32(modifiedFaces_.size()); }

    // -- indices of records (checked 32-bit) -------------------------------
    std::uint32_t coordinateIndex(const Point* p) const { return utilities::indexIn(coordinates_.data(), p); }
    std::uint32_t vertexIndex(const Vertex* v) const { return utilities::indexIn(vertices_.data(), v); }
    std::uint32_t faceIndex(const Face* f) const { return utilities::indexIn(faces_.data(), f); }
    std::uint32_t halfedgeIndex(const Halfedge* h) const { return utilities::indexIn(halfedges_.data(), h); }
    std::uint32_t triangleIndex(const FaceTriangle* t) const { return utilities::indexIn(triangles_.data(), t); }

    // -- arrays --------------------------------------------------------------
    const std::string& name() const { return name_; }
    const std::vector<Point>& coordinates() const { return coordinates_; }
    RecordArray<Vertex>& vertices() { return vertices_; }
    const RecordArray<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& coordinateVertexOffsets() const { return coordinateVertexOffsets_; }
    RecordArray<Face>& faces() { return faces_; }
    const RecordArray<Face>& faces() const { return faces_; }
    RecordArray<Halfedge>& halfedges() { return halfedges_; }
    const RecordArray<Halfedge>& halfedges() const { return halfedges_; }
    const RecordArray<FaceTriangle>& triangles() const { return triangles_; }
    const std::vector<std::uint32_t>& materialIds() const { return materialIds_; }
    const std::vector<std::uint32_t>& materialFaceOffsets() const { return materialFaceOffsets_; }
    const std::vector<std::uint32_t>& discardedFaces() const { return discardedFaces_; }
    const std::vector<ModifiedFace>& modifiedFaces() const { return modifiedFaces_; }

    std::pair<const Point&, const Point&> boundingBox() const { return {boundingBoxMin_, boundingBoxMax_}; }
    float area() const { return area_; }

    // -- mapping back to the input -----------------------------------------
    std::uint32_t sourceFaceIndex(const Face* face) const;
    std::uint32_t materialId(const Face* face) const;
    const ModifiedFace* modifiedFace(const Face* face) const;
    const ModifiedFace* sourceFace(const Face* face) const { return modifiedFace(face); }

    // -- topology queries ----------------------------------------------------
    VertexRange validVertices();
    VertexRange verticesOfCoordinate(const Point* coordinate);
    VertexRange verticesOfCoordinate(const Point* coordinate) const
    {
        return const_cast<SourceMesh*>(this)->verticesOfCoordinate(coordinate);
    }
    // Halfedges whose origin coordinate is `from` and whose end is `to`.
    HalfedgeList halfedgesBetween(const Point* from, const Point* to) const;
    std::unique_ptr<SourceEdge> edgeBetween(const Point* a, const Point* b) const;

    // -- graph of coordinates ----------------------------------------------
    const Point* coordinatesEnd() const { return coordinates_.data() + coordinates_.size(); }
    const Point* adjacentCoordinateAtOrAfter(const Point* c, const Point* x) const;
    const Point* adjacentCoordinateAfter(const Point* c, const Point* x) const;
    const Point* adjacentCoordinateBefore(const Point* c, const Point* x) const;
    AdjacencyRange adjacentCoordinates(const Point* c) const;
    std::pair<EdgeIterator, EdgeIterator> edges() const;

    // -- topological edits ---------------------------------------------------
    // Separates h from its opposite; returns the records created at h's end
    // and at h's start (each null when that end's fan was only opened).
    std::pair<Vertex*, Vertex*> cutEdge(Halfedge& h);
    // Makes the boundary halfedges a and b opposites; returns the records freed
    // at b's origin and at a's origin (null where none was freed).
    std::pair<Vertex*, Vertex*> sewHalfedges(Halfedge& a, Halfedge& b);
    Vertex* spareVertex(Vertex& v);
    Vertex* detachFan(Halfedge& p);
    Vertex* mergeFans(Halfedge& p, Halfedge& q);

    // -- preprocessing -------------------------------------------------------
    // One weight per halfedge in [0.01, 1] from the dihedral angle and the
    // visibility of the end vertices (one value per valid vertex, in order).
    void computeEdgeWeights(std::span<const float> vertexVisibility, float* weights) const;
    void spreadVertexVisibility(std::span<const float> vertexValues, float* halfedgeValues) const;

    // -- construction steps --------------------------------------------------
    // The remap gives, per sub-mesh and input vertex, the index of the vertex's
    // coordinate (0xFFFFFFFF for a vertex no face uses); the group head of
    // coordinate c is vertex record coordinateVertexOffsets()[c].
    void weldPositions(const SourceMeshInput& input, std::vector<std::vector<std::uint32_t>>& remap);
    // Faces and halfedges, every halfedge pointing at its coordinate's group
    // head and without opposite; `ends` receives the coordinates each halfedge
    // joins. Returns the triangle count of the kept faces.
    std::uint32_t buildFaces(const SourceMeshInput& input, const std::vector<std::vector<std::uint32_t>>& remap,
                             HalfedgeEnds& ends);
    void pairHalfedges(const VertexHalfedgeLists& lists);
    void splitTopologicalVertices(const VertexHalfedgeLists& lists);
    // cornerCoordinates, when given, holds the coordinate index of every
    // halfedge's vertex, in halfedge order.
    void finalize(std::uint32_t nbTriangles, std::span<const std::uint32_t> cornerCoordinates = {});

private:
    std::uint64_t addSubMeshFaces(const plessa_mesh_descriptor& subMesh, const std::vector<std::uint32_t>& remap,
                                  HalfedgeEnds& ends);
    void clear() noexcept;

    // Records are rebuilt in place over the storage a resize leaves untouched.
    static_assert(std::is_trivially_destructible_v<Vertex> && std::is_trivially_destructible_v<Face> &&
                  std::is_trivially_destructible_v<Halfedge> && std::is_trivially_destructible_v<FaceTriangle>);

    std::string name_;
    std::vector<Point> coordinates_;
    RecordArray<Vertex> vertices_;
    std::vector<std::uint32_t> coordinateVertexOffsets_;
    RecordArray<Face> faces_;
    RecordArray<Halfedge> halfedges_;
    RecordArray<FaceTriangle> triangles_;
    Point boundingBoxMin_ = Point::Constant(kNaN);
    Point boundingBoxMax_ = Point::Constant(kNaN);
    std::vector<std::uint32_t> materialIds_;
    std::vector<std::uint32_t> materialFaceOffsets_;
    float area_ = kNaN;
    std::vector<std::uint32_t> discardedFaces_;
    std::vector<ModifiedFace> modifiedFaces_;
};

// One-line summary of the record's array sizes.
std::ostream& operator<<(std::ostream& stream, const SourceMesh& mesh);

} // namespace mesh
