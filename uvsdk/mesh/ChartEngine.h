#pragma once
// The partition of one source mesh into charts, kept in step with every edge
// cut and sew of that mesh.

#include "uvsdk/mesh/BoundaryLoop.h"
#include "uvsdk/mesh/ElementProperty.h"
#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Halfedge.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mesh {

class ChartEnginesManager;
struct FaceAdjacency;
class Mesh;
class SourceMesh;
class Vertex;

class ChartEngine {
public:
    // Where a boundary halfedge stands: its loop and its node in that loop.
    struct BoundaryPosition {
        BoundaryLoops::iterator loop;
        BoundaryLoop::iterator node;
        bool isNull() const;
        friend bool operator==(const BoundaryPosition& a, const BoundaryPosition& b)
        {
            return a.loop == b.loop && a.node == b.node;
        }
    };
    static BoundaryPosition nullBoundaryPosition();

    // One chart per connected set of faces, each announced to the manager.
    ChartEngine(ChartEnginesManager* manager, SourceMesh* sourceMesh);
    ~ChartEngine();
    ChartEngine(const ChartEngine&) = delete;
    ChartEngine& operator=(const ChartEngine&) = delete;

    ChartEnginesManager* manager() const { return manager_; }
    SourceMesh& sourceMesh() const { return *sourceMesh_; }

    std::uint32_t nbCharts() const;
    const std::vector<Mesh*>& charts() const { return charts_; }
    std::uint32_t chartIndex(const Mesh* chart) const;
    std::uint32_t nbChartVertices() const;
    std::uint32_t index() const;
    bool isValid() const;

    Mesh* chartOfFace(const Face* face) const { return chartOfFace_[face]; }
    Mesh* chartOfHalfedge(const Halfedge* h) const { return chartOfFace_[h->face()]; }
    void setChartOfFace(const Face* face, Mesh* chart) { chartOfFace_[face] = chart; }
    void clearChartOfFace(const Face* face) { chartOfFace_[face] = nullptr; }

    BoundaryPosition& boundaryPosition(const Halfedge* h) { return positions_[h]; }
    const BoundaryPosition& boundaryPosition(const Halfedge* h) const { return positions_[h]; }
    void setBoundaryLoop(const Halfedge* h, BoundaryLoops::iterator loop) { positions_[h].loop = loop; }
    void setBoundaryNode(const Halfedge* h, BoundaryLoop::iterator node) { positions_[h].node = node; }
    void resetBoundaryPosition(const Halfedge* h) { positions_[h] = nullBoundaryPosition(); }

    // h was cut from o; va / vb are the records created at h's end / start.
    void onEdgeCut(Halfedge& h, Halfedge& o, Vertex* va, Vertex* vb);
    // h1 and h2 were sewn; va / vb are the records freed at h1's end / start.
    void onEdgesSewn(Halfedge& h1, Halfedge& h2, Vertex* va, Vertex* vb);
    void mergeCharts(Mesh* a, Mesh* b, Halfedge* h1, Halfedge* h2);

    // The face adjacency of the source mesh while the engine grows its first
    // charts (null otherwise: later edits change the opposites).
    const FaceAdjacency* growthAdjacency() const { return growthAdjacency_; }

private:
    ChartEnginesManager* manager_;
    SourceMesh* sourceMesh_;
    std::vector<Mesh*> charts_;
    ElementProperty<Face, Mesh*> chartOfFace_;
    ElementProperty<Halfedge, BoundaryPosition> positions_;
    const FaceAdjacency* growthAdjacency_ = nullptr;
};

} // namespace mesh
