#pragma once
// Vertex, edge, face and boundary counts of a chart, its Euler characteristic
// and its genus.

#include "uvsdk/mesh/ElementProperty.h"
#include "uvsdk/mesh/Halfedge.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace mesh {

class Mesh;
class SourceMesh;

struct ChartTopology {
    std::uint32_t V = 0;
    std::uint32_t E = 0;
    std::uint32_t F = 0;
    std::uint32_t B = 0;
    std::int32_t euler = 0;
    std::int32_t genus = 0; // -1 when the counts give no valid genus

    std::ostream& print(std::ostream& stream) const;
};

std::ostream& operator<<(std::ostream& stream, const ChartTopology& topology);

ChartTopology computeChartTopology(const Mesh& chart);
// One boundary loop of three or more halfedges and genus 0: a topological
// disk, which methods that pin or flatten the whole boundary need.
bool isDisk(const Mesh& chart);
std::uint32_t countChartEdges(const Mesh& chart);
std::int32_t eulerCharacteristic(std::uint32_t V, std::uint32_t E, std::uint32_t F);
std::int32_t genusFromEuler(std::int32_t euler, std::int32_t B);

// Of a halfedge and its opposite, the one earlier in the mesh's array.
const Halfedge* canonicalHalfedge(const Halfedge* h);

// One byte per edge of a source mesh, shared by both halfedges of the edge.
class EdgeFlagMap {
public:
    explicit EdgeFlagMap(const SourceMesh& mesh);
    std::uint8_t& flag(const Halfedge* h);

private:
    const SourceMesh* mesh_;
    std::vector<std::uint8_t> flags_;
};

} // namespace mesh

namespace utilities {
std::uint32_t roundToUnsigned(double x);
float roundToDecimals(float x, std::uint32_t n);
} // namespace utilities
