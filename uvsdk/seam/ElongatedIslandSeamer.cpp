#include "uvsdk/seam/ElongatedIslandSeamer.h"

#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/seam/ElongatedChartResources.h"

namespace seam::elongated_island {

ElongatedIslandSeamer::ElongatedIslandSeamer(mesh::SourceScene& scene, mesh::ChartEngine& engine)
    : ChartSeamer(scene, engine)
{
    using utilities::config::attributeAccessor;
    addFloatAttribute(attributeAccessor(&ElongatedIslandSeamer::threshold_));
    addFloatAttribute(attributeAccessor(&ElongatedIslandSeamer::chunks_));
}

std::ostream& ElongatedIslandSeamer::writeName(std::ostream& stream) const
{
    return stream << "ElongatedIslandsCutter<" << threshold_ << "," << chunks_ << ">";
}

std::int32_t ElongatedIslandSeamer::seamChart(mesh::Mesh& chart)
{
    if (chart.nbFaces() < 2)
        return 0;
    const std::unique_ptr<ElongatedChartResources> resources = ElongatedChartResources::create(chart);
    if (!resources)
        return -1;
    if (!resources->isElongated(double(threshold_.value())))
        return 0;
    const std::optional<SeamSet> seams = resources->chunkSeams(double(chunks_.value()));
    if (!seams)
        return -1;
    cutSeams(*sourceScene(), chart, *seams);
    return 0;
}

} // namespace seam::elongated_island
