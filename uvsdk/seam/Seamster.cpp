#include "uvsdk/seam/Seamster.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/ChartTopology.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceScene.h"
#include "uvsdk/util/Stats.h"

namespace seam {

std::vector<EdgeHalfedges> findSeamsterCuts(const mesh::Mesh& chart, const EdgeWeights& weights,
                                            const vertices_selection::Base& selection)
{
    utilities::stats::ScopedTimer timer("segmentation", "seamster", true);
    std::vector<std::uint32_t> terminals = selection.select(chart);
    const std::vector<std::uint32_t> boundary = boundaryTerminals(chart);
    terminals.insert(terminals.end(), boundary.begin(), boundary.end());
    if (terminals.size() < 2)
        return {};
    return treeCuts(chart, terminalTree(terminals, chart, weights), weights);
}

void applyCuts(mesh::SourceScene& scene, mesh::SourceMesh& mesh, const std::vector<EdgeHalfedges>& cuts)
{
    if (cuts.empty())
        return;
    utilities::stats::ScopedTimer timer("segmentation", "apply_cuts", true);
    const std::uint32_t engine = scene.meshIndex(mesh);
    for (const EdgeHalfedges& cut : cuts)
        if (cut.first->opposite())
            scene.cutEdge(engine, *cut.first);
}

std::int32_t runSeamster(Seamer& seamer, mesh::Mesh& chart, CutAsDisk& strategy,
                         const vertices_selection::Base& selection)
{
    std::int32_t status = 0;
    {
        utilities::stats::ScopedTimer timer("segmentation", "genus_reduction", true);
        if (utilities::stats::StatsRegistry::instance().isEnabled())
            utilities::stats::addCumulative("segmentation", "genus",
                                            static_cast<std::uint32_t>(mesh::computeChartTopology(chart).genus), 1.0);
        status = strategy.cutChart();
    }
    const std::vector<EdgeHalfedges> cuts = findSeamsterCuts(chart, *seamer.edgeWeights(), selection);
    applyCuts(*seamer.sourceScene(), seamer.chartEngine()->sourceMesh(), cuts);
    return status;
}

template class Seamster<CutAsDiskBruteForce, vertices_selection::Curvature>;
template class Seamster<CutAsDiskBruteForceOnLessVisible, vertices_selection::Curvature>;
template class Seamster<CutAsDiskNone, vertices_selection::Curvature>;
template class Seamster<CutAsDiskGreedy, vertices_selection::Curvature>;
template class Seamster<CutAsDiskBruteForce, vertices_selection::SphericalParam>;
template class Seamster<CutAsDiskBruteForceOnLessVisible, vertices_selection::SphericalParam>;
template class Seamster<CutAsDiskNone, vertices_selection::SphericalParam>;
template class Seamster<CutAsDiskGreedy, vertices_selection::SphericalParam>;

} // namespace seam
