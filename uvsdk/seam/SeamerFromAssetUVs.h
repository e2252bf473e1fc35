#pragma once
// Cuts a chart engine's mesh exactly along the discontinuities of the UVs
// imported with it and joins again the faces whose UVs agree across an edge,
// so that the engine's charts become the input's UV islands. Idempotent.

#include "uvsdk/seam/Seamer.h"

#include <boost/container/small_vector.hpp>

namespace mesh {
class SourceMesh;
}

namespace seam {

class SeamerFromAssetUVs final : public Seamer {
public:
    SeamerFromAssetUVs(mesh::SourceScene& scene, mesh::ChartEngine& engine) : Seamer(scene, engine)
    {
        registerClassAttributes();
    }
    // 0 after the pass; -1 when some halfedge has no imported UV (nothing
    // changed then).
    std::int32_t computeSeams() override;
    std::ostream& writeName(std::ostream& stream) const override { return stream << "SeamerFromAssetUVs"; }
};

using HalfedgeList = boost::container::small_vector<mesh::Halfedge*, 8>;

// Both ends of the edge carry the same UV in both faces; exact float equality.
bool uvContinuous(const mesh::Halfedge& forward, const mesh::Halfedge& backward);
// 1 when every edge was decided without ambiguity, 0 otherwise.
std::int32_t applyUVSeams(mesh::SourceScene& scene, mesh::SourceMesh& mesh);
std::int32_t pairUVHalfedges(mesh::SourceScene& scene, std::uint32_t engine, const HalfedgeList& forward,
                             const HalfedgeList& backward);
void cutIfJoined(mesh::SourceScene& scene, std::uint32_t engine, mesh::Halfedge& h);
void join(mesh::SourceScene& scene, std::uint32_t engine, mesh::Halfedge& p, mesh::Halfedge& q);

} // namespace seam
