#pragma once
// The Seamster seam search: per chart, a cut-as-disk strategy first, then a
// tree of cheap mesh paths through the terminal vertices (the selection's
// vertices plus one per boundary loop), cut along its interior edges.

#include "uvsdk/seam/CutAsDisk.h"
#include "uvsdk/seam/Seamer.h"
#include "uvsdk/seam/TerminalTree.h"
#include "uvsdk/seam/VertexSelection.h"

#include <memory>
#include <vector>

namespace mesh {
class SourceMesh;
}

namespace seam {

// The interior edges to cut in a chart, each once, in search order.
std::vector<EdgeHalfedges> findSeamsterCuts(const mesh::Mesh& chart, const EdgeWeights& weights,
                                            const vertices_selection::Base& selection);
void applyCuts(mesh::SourceScene& scene, mesh::SourceMesh& mesh, const std::vector<EdgeHalfedges>& cuts);

template <typename Strategy, typename Selection>
class Seamster final : public ChartSeamer {
public:
    Seamster(mesh::SourceScene& scene, mesh::ChartEngine& engine)
        : ChartSeamer(scene, engine), selection_(std::make_unique<Selection>())
    {
        selection_->configurable().setParent(this);
    }
    ~Seamster() override { selection_->configurable().setParent(nullptr); }

    // 0 when the chart was processed; -1 without edge weights or when the
    // strategy could not make the chart a disk (its cuts and the tree's stay).
    std::int32_t seamChart(mesh::Mesh& chart) override;
    std::ostream& writeName(std::ostream& stream) const override
    {
        stream << "Seamster<";
        return selection_->writeName(stream) << ">";
    }

private:
    std::unique_ptr<vertices_selection::Base> selection_;
};

// The statistics, the strategy run and the cuts, shared by every instance.
std::int32_t runSeamster(Seamer& seamer, mesh::Mesh& chart, CutAsDisk& strategy,
                         const vertices_selection::Base& selection);

template <typename Strategy, typename Selection>
std::int32_t Seamster<Strategy, Selection>::seamChart(mesh::Mesh& chart)
{
    if (!edgeWeights())
        return -1;
    Strategy strategy(*sourceScene(), chart, *edgeWeights());
    return runSeamster(*this, chart, strategy, *selection_);
}

} // namespace seam
