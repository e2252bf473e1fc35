#pragma once
// Multi-scale vertex curvature of a chart: the normalised cone deficit that
// the boundary of growing patches around a vertex subtends at it, the best
// over several scales of the vertex's mean edge length, kept only for
// vertices that are the strongest within their own patch.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace mesh {
class Face;
class Halfedge;
class Mesh;
class Vertex;
} // namespace mesh

namespace seam::vertices_selection {

struct VertexCurvatureRecord {
    const mesh::Vertex* vertex = nullptr;
    float meanEdgeLength = 0.f;
    float value = 0.f;
    std::int32_t scale = -1;
    std::int32_t mark = -1;
};

// Marks taken from counters, so that no array is cleared between steps.
struct CurvatureContext {
    std::vector<std::int32_t> faceMarks;
    std::vector<std::int32_t> edgeMarks;
    std::unordered_map<const mesh::Vertex*, VertexCurvatureRecord> records;
    std::int32_t faceCounter = 0;
    std::int32_t edgeCounter = 0;
    std::int32_t vertexCounter = 0;
};

struct ScaleCurvature {
    float value = 0.f;
    std::int32_t scale = 0;
};

// One value >= 0 per chart vertex, in the chart's vertex order.
std::vector<float> multiScaleCurvature(const mesh::Mesh& chart, std::uint32_t scales);

ScaleCurvature vertexScaleCurvature(const mesh::Mesh& chart, const mesh::Vertex& v, std::uint32_t scales,
                                    CurvatureContext& context);
float suppressedCurvature(const mesh::Mesh& chart, const mesh::Vertex& v, CurvatureContext& context);
std::vector<const mesh::Face*> incidentFaces(const mesh::Vertex& v);
std::vector<const mesh::Face*> growRegion(const mesh::Mesh& chart, const mesh::Vertex& centre, float radius,
                                          const std::vector<const mesh::Face*>& seed, CurvatureContext& context);
// Empty when the patch's boundary is not one closed loop.
std::vector<const mesh::Halfedge*> regionBoundary(const mesh::Mesh& chart, const std::vector<const mesh::Face*>& patch,
                                                  CurvatureContext& context);
float coneDeficit(const mesh::Vertex& centre, const std::vector<const mesh::Halfedge*>& boundary);

} // namespace seam::vertices_selection
