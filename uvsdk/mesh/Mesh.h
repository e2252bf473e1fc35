#pragma once
// A chart: a connected set of faces of one source mesh. It owns no records,
// only pointer arrays, its boundary loops and two cached totals.

#include "uvsdk/mesh/BoundaryLoop.h"
#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Halfedge.h"
#include "uvsdk/mesh/Point.h"
#include "uvsdk/mesh/Vertex.h"

#include <cstdint>
#include <vector>

namespace mesh {

class ChartEngine;
class SourceMesh;
class ChartAdjacencyIterator;

class Mesh {
public:
    // The empty chart of an engine.
    explicit Mesh(ChartEngine* engine);
    // A chart grown from `seed` over opposite links.
    Mesh(ChartEngine* engine, Face* seed);
    ~Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // -- accessors ---------------------------------------------------------
    std::uint32_t nbVertices() const;
    std::uint32_t nbFaces() const;
    std::uint32_t nbBoundaries() const;
    std::uint32_t nbTriangles() const { return nbTriangles_; }
    double area() const { return area_; }
    // A loop of two halfedges (a single cut edge) is no boundary.
    bool hasBoundary() const;
    bool allVerticesHaveUVs() const;
    // Rank of the vertex in the address-ordered vertex array (insertion
    // position when absent); every per-vertex array of the chart uses it.
    std::uint32_t vertexIndex(const Vertex* vertex) const;

    ChartEngine* chartEngine() const { return engine_; }
    std::uint32_t chartEngineIndex() const;
    const SourceMesh& sourceMeshData() const;

    const std::vector<Face*>& faces() const { return faces_; }
    const std::vector<Vertex*>& vertices() const { return vertices_; }
    const BoundaryLoops& boundaries() const { return boundaries_; }

    // -- growth and consistency -------------------------------------------
    void growFromFace(Face* seed);
    // From this many faces in the source mesh on, growth first takes the faces
    // by a breadth-first walk that only follows opposites; a chart that large
    // then does its per-face work in parallel.
    static constexpr std::size_t kParallelGrowth = std::size_t(1) << 16;
    void rebuildFromFace(Face* seed);
    // Rebuilds from face(p); returns the chart grown from face(q) when the cut
    // disconnected the chart (caller owns it), else null.
    Mesh* splitOff(Halfedge* p, Halfedge* q);
    bool isValid() const;

    // -- upkeep after cuts and sews ---------------------------------------
    Mesh* onEdgeCut(Halfedge* p, Halfedge* q, Vertex* r, Vertex* s);
    void onEdgesSewn(Halfedge* p, Halfedge* q, Vertex* r, Vertex* s);
    void addSlitLoop(Halfedge* p, Halfedge* q);
    void insertIntoLoop(Halfedge* p, Halfedge* q);
    void mergeLoops(Halfedge* p, Halfedge* q);
    void removeFromLoop(Halfedge* p, Halfedge* q);
    void splitLoop(Halfedge* p, Halfedge* q);
    void removeSlitLoop(Halfedge* p, Halfedge* q);
    void insertVertex(Vertex* vertex);
    void removeVertex(Vertex* vertex);

    // -- UV arrays (two scalars per vertex, in vertexIndex order) ----------
    void setVertexUVs(const double* uvs);
    void setVertexUVs(const float* uvs);
    void getVertexUVs(float* uvs) const;
    void getVertexUVs(double* uvs) const;
    void scaleUVsToArea(double target, double* uvs) const;
    void scaleUVsToArea(float target, float* uvs) const;

    // UV triangle queries on a float array, a double array or the vertex UVs.
    float uvArea(const float* uvs) const;
    double uvArea(const double* uvs) const;
    float uvArea() const;
    float signedUVArea(const float* uvs) const;
    double signedUVArea(const double* uvs) const;
    float signedUVArea() const;
    bool hasNoFlippedUVTriangles(const float* uvs) const;
    bool hasNoFlippedUVTriangles(const double* uvs) const;
    bool hasNoFlippedUVTriangles() const;
    std::uint32_t nbFlippedUVTriangles(const float* uvs) const;
    std::uint32_t nbFlippedUVTriangles(const double* uvs) const;
    std::uint32_t nbFlippedUVTriangles() const;
    float uvCrossProduct(const float* uvs, const Vertex* a, const Vertex* b, const Vertex* c) const;
    double uvCrossProduct(const double* uvs, const Vertex* a, const Vertex* b, const Vertex* c) const;
    static float uvCrossProduct(const Vertex* a, const Vertex* b, const Vertex* c);

    // Calls f(cross product) for every UV triangle in face order; stops and
    // returns false as soon as f returns false.
    template <typename Scalar, typename F>
    bool forEachUVTriangle(const Scalar* uvs, F&& f) const
    {
        for (const Face* face : faces_)
            for (const FaceTriangle& t : face->triangles())
                if (!f(uvCrossProduct(uvs, t.corners[0]->vertex(), t.corners[1]->vertex(), t.corners[2]->vertex())))
                    return false;
        return true;
    }
    template <typename F>
    bool forEachUVTriangle(F&& f) const
    {
        for (const Face* face : faces_)
            for (const FaceTriangle& t : face->triangles())
                if (!f(uvCrossProduct(t.corners[0]->vertex(), t.corners[1]->vertex(), t.corners[2]->vertex())))
                    return false;
        return true;
    }

    // -- imported UVs ------------------------------------------------------
    bool hasUserImportedUVs() const;
    bool canSetVertexUVsFromUserImports() const;
    void setVertexUVsFromUserImports();

    // -- coordinate adjacency restricted to this chart ---------------------
    const Point* adjacentCoordinateAtOrAfter(const Point* c, const Point* x) const;
    const Point* adjacentCoordinateAfter(const Point* c, const Point* x) const;
    const Point* adjacentCoordinateBefore(const Point* c, const Point* x) const;

private:
    friend class ChartEngine;
    BoundaryLoops::iterator appendLoop();
    void clearContents();
    // Growth of a large chart whose faces are already in the face array.
    void collectInParallel();
    // Moves the pending boundary halfedges into loops in walking order.
    void formBoundaryLoops(BoundaryLoop& pending);

    ChartEngine* engine_;
    BoundaryLoops boundaries_;
    std::vector<Face*> faces_;
    std::vector<Vertex*> vertices_;
    std::uint32_t nbTriangles_ = 0;
    double area_ = 0.0;
};

// The chart under another of its names.
using Chart = Mesh;

} // namespace mesh
