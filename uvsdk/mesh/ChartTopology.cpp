#include "uvsdk/mesh/ChartTopology.h"

#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMesh.h"

#include <cmath>
#include <ostream>

namespace mesh {

const Halfedge* canonicalHalfedge(const Halfedge* h)
{
    const Halfedge* o = h->opposite();
    return o && o < h ? o : h;
}

EdgeFlagMap::EdgeFlagMap(const SourceMesh& mesh) : mesh_(&mesh), flags_(mesh.nbHalfedges(), 0) {}

std::uint8_t& EdgeFlagMap::flag(const Halfedge* h)
{
    return flags_.at(mesh_->halfedgeIndex(canonicalHalfedge(h)));
}

std::uint32_t countChartEdges(const Mesh& chart)
{
    EdgeFlagMap flags(chart.sourceMeshData());
    std::uint32_t count = 0;
    for (const Face* f : chart.faces()) {
        const Halfedge* h = f->halfedge();
        do {
            std::uint8_t& flag = flags.flag(h);
            if (!flag) {
                flag = 1;
                ++count;
            }
            h = h->next();
        } while (h != f->halfedge());
    }
    return count;
}

std::int32_t eulerCharacteristic(std::uint32_t V, std::uint32_t E, std::uint32_t F)
{
    return static_cast<std::int32_t>(V - E + F);
}

std::int32_t genusFromEuler(std::int32_t euler, std::int32_t B)
{
    const float s = static_cast<float>(euler + B);
    const float x = std::floor(1.0f - s * 0.5f + 0.5f);
    if (x >= 0.f)
        return static_cast<std::int32_t>(std::floor(double(x) + 0.5));
    return -1;
}

bool isDisk(const Mesh& chart)
{
    if (!chart.hasBoundary() || chart.nbBoundaries() != 1)
        return false;
    const ChartTopology topology = computeChartTopology(chart);
    return topology.B == 1 && topology.genus == 0;
}

ChartTopology computeChartTopology(const Mesh& chart)
{
    ChartTopology t;
    t.B = chart.nbBoundaries();
    t.V = chart.nbVertices();
    t.F = chart.nbFaces();
    t.E = countChartEdges(chart);
    t.euler = static_cast<std::int32_t>(t.V + t.F - t.E);
    t.genus = genusFromEuler(t.euler, static_cast<std::int32_t>(t.B));
    return t;
}

std::ostream& ChartTopology::print(std::ostream& s) const
{
    return s << "ChartTopology{ euler=" << euler << "; euler_details={ V=" << V << "; E=" << E << "; F=" << F
             << " }; B=" << B << "; G=" << genus << " }";
}

std::ostream& operator<<(std::ostream& stream, const ChartTopology& topology)
{
    return topology.print(stream);
}

} // namespace mesh

namespace utilities {

std::uint32_t roundToUnsigned(double x)
{
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::floor(x + 0.5)));
}

float roundToDecimals(float x, std::uint32_t n)
{
    std::uint32_t p = 1;
    for (std::uint32_t i = 0; i < n; ++i)
        p *= 10;
    const float pf = static_cast<float>(p);
    return std::floor(pf * x + 0.5f) / pf;
}

} // namespace utilities
