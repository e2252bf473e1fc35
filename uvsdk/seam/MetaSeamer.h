#pragma once
// The seamer of the automatic unwrap: per chart, the consistent mesh
// partitioning (when "partition-chart" is on), then the Seamster on the chart
// and every part split off it, then the elongated-island cutting (when
// "cut-elongated" is on). The elongated-island cutting is not part of this
// library build: it is off by default, and when switched on it is reported
// as a failed step (result -1) while the Seamster still seams every chart.

#include "uvsdk/config/AttributeTraits.h"
#include "uvsdk/seam/ConsistentMeshPartitioning.h"
#include "uvsdk/seam/Seamster.h"

#include <memory>

namespace seam {

// A step of the chain that this build does not contain; it cuts nothing and
// always fails.
class UnavailableChartSeamer final : public ChartSeamer {
public:
    UnavailableChartSeamer(mesh::SourceScene& scene, mesh::ChartEngine& engine, const char* name)
        : ChartSeamer(scene, engine), name_(name)
    {
    }
    std::int32_t seamChart(mesh::Mesh&) override { return -1; }
    std::ostream& writeName(std::ostream& stream) const override { return stream << name_ << "<unavailable>"; }

private:
    const char* name_;
};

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
    UnavailableChartSeamer elongatedIslandSeamer_;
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
