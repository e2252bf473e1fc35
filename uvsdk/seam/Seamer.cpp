#include "uvsdk/seam/Seamer.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"

#include <vector>

namespace seam {

std::uint32_t engineIndexOf(const mesh::SourceScene& scene, const mesh::Mesh& chart)
{
    return scene.meshIndex(chart.chartEngine()->sourceMesh());
}

std::uint32_t Seamer::engineIndex() const
{
    return scene_->meshIndex(engine_->sourceMesh());
}

std::int32_t ChartSeamer::computeSeams()
{
    const std::vector<mesh::Mesh*> charts(chartEngine()->charts().begin(),
                                          chartEngine()->charts().begin() + chartEngine()->nbCharts());
    std::int32_t result = 0;
    for (mesh::Mesh* chart : charts)
        if (seamChart(*chart) != 0)
            result = -1;
    return result;
}

std::int32_t AllSeamer::seamChart(mesh::Mesh& chart)
{
    std::vector<mesh::Halfedge*> halfedges;
    halfedges.reserve(2 * std::size_t(chart.nbFaces()) + chart.nbTriangles());
    for (const mesh::Face* face : chart.faces())
        for (mesh::Halfedge* h : *face)
            halfedges.push_back(h);
    const std::uint32_t engine = engineIndexOf(*sourceScene(), chart);
    for (mesh::Halfedge* h : halfedges)
        if (mesh::Halfedge* o = h->opposite())
            sourceScene()->cutEdge(engine, *o);
    return 0;
}

void cutSeams(mesh::SourceScene& scene, mesh::Mesh& chart, const SeamSet& seams)
{
    const std::uint32_t engine = engineIndexOf(scene, chart);
    for (mesh::Halfedge* h : seams)
        scene.cutEdge(engine, *h);
}

} // namespace seam
