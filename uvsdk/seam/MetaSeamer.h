#pragma once
// The seamer of the automatic unwrap: per chart, the consistent mesh
// partitioning (when "partition-chart" is on), then the Seamster on the chart
// and every part split off it, then the elongated-island cutting (when
// "cut-elongated" is on). The elongated-island cutting measures charts on a
// flattening by the non-linear map, which this build does not contain: it is
// off by default, and when switched on it fails on every chart of two faces
// or more (result -1) while the Seamster still seams every chart.

#include "uvsdk/config/AttributeTraits.h"
#include "uvsdk/seam/ConsistentMeshPartitioning.h"
#include "uvsdk/seam/ElongatedIslandSeamer.h"
#include "uvsdk/seam/Seamster.h"

#include <memory>

namespace seam {

namespace metaSeamerStrategy {

class SeamsterAugmented final : public utilities::config::Configurable {
public:
    SeamsterAugmented(mesh::SourceScene& scene, mesh::ChartEngine& engine);
    ~SeamsterAugmented() override;

    std::int32_t seamChart(mesh::Mesh& chart, const EdgeWeights* weights);
    std::ostream& writeName(std::ostream& stream) const;

private:
    ConsistentMeshPartitioning<double, smoothnessTerm::Angle> partitioning_;
    Seamster<CutAsDiskGreedy, vertices_selection::Curvature> seamster_;
    utilities::config::Attribute<PartitionChartTraits> partitionChart_{true};
    elongated_island::ElongatedIslandSeamer elongatedIslandSeamer_;
    utilities::config::Attribute<CutElongatedIslandsTraits> cutElongatedIslands_{false};
};

} // namespace metaSeamerStrategy

template <typename Strategy>
class MetaSeamer final : public ChartSeamer {
public:
    MetaSeamer(mesh::SourceScene& scene, mesh::ChartEngine& engine)
        : ChartSeamer(scene, engine), strategy_(std::make_unique<Strategy>(scene, engine))
    {
        strategy_->setParent(this);
    }
    ~MetaSeamer() override { strategy_->setParent(nullptr); }

    std::int32_t seamChart(mesh::Mesh& chart) override { return strategy_->seamChart(chart, edgeWeights()); }
    std::ostream& writeName(std::ostream& stream) const override
    {
        stream << "MetaSeamer<";
        return strategy_->writeName(stream) << ">";
    }

private:
    std::unique_ptr<Strategy> strategy_;
};

extern template class MetaSeamer<metaSeamerStrategy::SeamsterAugmented>;

} // namespace seam
