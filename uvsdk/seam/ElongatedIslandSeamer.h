#pragma once
// The seamer that cuts charts much longer than they are wide into chunks of
// bounded elongation along their medial axis, the last stage of the meta
// seamer.

#include "uvsdk/config/AttributeTraits.h"
#include "uvsdk/seam/Seamer.h"

namespace seam::elongated_island {

class ElongatedIslandSeamer final : public ChartSeamer {
public:
    ElongatedIslandSeamer(mesh::SourceScene& scene, mesh::ChartEngine& engine);

    // 0 for a chart cut or left alone (fewer than two faces, not elongated);
    // -1 when its elongation cannot be measured or its chunks not cut.
    std::int32_t seamChart(mesh::Mesh& chart) override;
    std::ostream& writeName(std::ostream& stream) const override;

private:
    utilities::config::Attribute<ElongationThresholdTraits> threshold_{20.f};
    utilities::config::Attribute<ChunksElongationTraits> chunks_{10.f};
};

} // namespace seam::elongated_island
