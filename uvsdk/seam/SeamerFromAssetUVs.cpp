#include "uvsdk/seam/SeamerFromAssetUVs.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/mesh/SourceMeshGraph.h"
#include "uvsdk/mesh/SourceScene.h"

#include <algorithm>
#include <vector>

namespace seam {

namespace {

bool sameUV(const mesh::UV& a, const mesh::UV& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

} // namespace

bool uvContinuous(const mesh::Halfedge& forward, const mesh::Halfedge& backward)
{
    return sameUV(forward.uv(), backward.prev()->uv()) && sameUV(backward.uv(), forward.prev()->uv());
}

void cutIfJoined(mesh::SourceScene& scene, std::uint32_t engine, mesh::Halfedge& h)
{
    if (h.opposite())
        scene.cutEdge(engine, h);
}

void join(mesh::SourceScene& scene, std::uint32_t engine, mesh::Halfedge& p, mesh::Halfedge& q)
{
    if (p.opposite() == &q)
        return;
    cutIfJoined(scene, engine, p);
    cutIfJoined(scene, engine, q);
    scene.sewEdges(engine, p, q);
}

std::int32_t pairUVHalfedges(mesh::SourceScene& scene, std::uint32_t engine, const HalfedgeList& forward,
                             const HalfedgeList& backward)
{
    std::int32_t result = 1;
    for (mesh::Halfedge* f : forward) {
        mesh::Halfedge* match = nullptr;
        std::size_t matches = 0;
        for (mesh::Halfedge* g : backward)
            if (uvContinuous(*f, *g)) {
                match = g;
                ++matches;
            }
        if (matches == 1) {
            const auto partners = std::count_if(forward.begin(), forward.end(),
                                                [&](mesh::Halfedge* other) { return uvContinuous(*other, *match); });
            if (partners == 1) {
                join(scene, engine, *f, *match);
            } else {
                cutIfJoined(scene, engine, *f);
                result = 0;
            }
        } else {
            cutIfJoined(scene, engine, *f);
            if (matches > 1)
                result = 0;
        }
    }
    return result;
}

std::int32_t applyUVSeams(mesh::SourceScene& scene, mesh::SourceMesh& mesh)
{
    const std::uint32_t engine = scene.meshIndex(mesh);
    // The edges of the input are fixed; the cuts and joins below only change
    // which halfedges are paired, so the list is taken first.
    std::vector<std::pair<const mesh::Point*, const mesh::Point*>> edges;
    const auto [first, last] = mesh.edges();
    for (auto it = first; it != last; ++it)
        edges.push_back(*it);

    std::int32_t result = 1;
    for (const auto& [a, b] : edges) {
        const HalfedgeList forward = mesh.halfedgesBetween(a, b);
        const HalfedgeList backward = mesh.halfedgesBetween(b, a);
        if (forward.empty() || backward.empty())
            continue;
        if (forward.size() == 1 && backward.size() == 1) {
            mesh::Halfedge& f = *forward.front();
            mesh::Halfedge& g = *backward.front();
            if (uvContinuous(f, g)) {
                if (!f.opposite())
                    scene.sewEdges(engine, f, g);
            } else {
                cutIfJoined(scene, engine, f);
            }
            continue;
        }
        if (pairUVHalfedges(scene, engine, forward, backward) == 0)
            result = 0;
    }
    return result;
}

std::int32_t SeamerFromAssetUVs::computeSeams()
{
    mesh::SourceMesh& mesh = chartEngine()->sourceMesh();
    for (const mesh::Halfedge& h : mesh.halfedges())
        if (!h.hasUV())
            return -1;
    applyUVSeams(*sourceScene(), mesh);
    return 0;
}

} // namespace seam
