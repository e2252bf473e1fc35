#include "uvsdk/seam/MetaSeamer.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/Mesh.h"

namespace seam::metaSeamerStrategy {

SeamsterAugmented::SeamsterAugmented(mesh::SourceScene& scene, mesh::ChartEngine& engine)
    : Configurable(nullptr), partitioning_(scene, engine), seamster_(scene, engine),
      elongatedIslandSeamer_(scene, engine)
{
    using utilities::config::attributeAccessor;
    partitioning_.setParent(this);
    seamster_.setParent(this);
    addBoolAttribute(attributeAccessor(&SeamsterAugmented::partitionChart_));
    elongatedIslandSeamer_.setParent(this);
    addBoolAttribute(attributeAccessor(&SeamsterAugmented::cutElongatedIslands_));
}

SeamsterAugmented::~SeamsterAugmented()
{
    elongatedIslandSeamer_.setParent(nullptr);
    seamster_.setParent(nullptr);
    partitioning_.setParent(nullptr);
}

std::ostream& SeamsterAugmented::writeName(std::ostream& stream) const
{
    return stream << "SeamsterAugmented<" << seamster_ << "," << elongatedIslandSeamer_ << "," << partitioning_
                  << ">";
}

std::int32_t SeamsterAugmented::seamChart(mesh::Mesh& chart, const EdgeWeights* weights)
{
    const bool partition = partitionChart_.value();
    seamster_.setAttribute("reduced-distortion", partition ? 0.05f : 0.2f);
    std::vector<mesh::Mesh*> work{&chart};
    seamster_.setEdgeWeights(weights);
    elongatedIslandSeamer_.setEdgeWeights(weights);
    partitioning_.setEdgeWeights(weights);
    std::int32_t result = 0;
    if (partition) {
        mesh::ChartEngine& engine = *chart.chartEngine();
        const std::uint32_t before = engine.nbCharts();
        if (partitioning_.seamChart(chart) != 0)
            result = -1;
        const std::vector<mesh::Mesh*>& charts = engine.charts();
        work.insert(work.end(), charts.begin() + before, charts.begin() + engine.nbCharts());
    }
    for (mesh::Mesh* c : work) {
        if (seamster_.seamChart(*c) != 0)
            result = -1;
        if (cutElongatedIslands_.value() && elongatedIslandSeamer_.seamChart(*c) != 0)
            result = -1;
    }
    return result;
}

} // namespace seam::metaSeamerStrategy

namespace seam {
template class MetaSeamer<metaSeamerStrategy::SeamsterAugmented>;
}
