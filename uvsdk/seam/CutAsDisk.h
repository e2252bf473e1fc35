#pragma once
// Strategies that cut one chart into a topological disk (genus 0, one
// boundary loop): cut non-separating loops until the genus is 0, then join
// the boundary loops by cheap paths. Every search is bounded: a step that
// finds nothing or does not lower the count it aims at ends the strategy,
// which then reports -1.

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace mesh {
class Halfedge;
class Mesh;
class SourceScene;
class Vertex;
} // namespace mesh

namespace seam {

class EdgeWeights;

class CutAsDisk {
public:
    CutAsDisk(mesh::SourceScene& scene, mesh::Mesh& chart, const EdgeWeights& weights);
    virtual ~CutAsDisk();
    CutAsDisk(const CutAsDisk&) = delete;
    CutAsDisk& operator=(const CutAsDisk&) = delete;

    // 0 when the chart ended as a disk (or the strategy leaves it as it is),
    // -1 when genus reduction or boundary joining stopped short.
    virtual std::int32_t cutChart() = 0;
    virtual std::ostream& writeName(std::ostream& stream) const = 0;

protected:
    struct State;
    std::unique_ptr<State> state_;

    // Cuts each halfedge that still has an opposite.
    void cut(const std::vector<mesh::Halfedge*>& halfedges);
    // false when the boundaries could not all be joined.
    bool joinBoundaries();
    // Cuts loops found from the start vertices (lowest score first) while
    // the genus drops; joins the boundaries after each cut when asked.
    bool reduceGenus(std::size_t nbStartVertices, bool joinAfterEachCut);
};

// Each cut: the cheapest non-separating loop found from the sixteen
// lowest-score vertices; boundaries joined after every cut.
class CutAsDiskBruteForce final : public CutAsDisk {
public:
    using CutAsDisk::CutAsDisk;
    std::int32_t cutChart() override;
    std::ostream& writeName(std::ostream& stream) const override { return stream << "CutAsDiskBruteForce<>"; }
};

// Loops through the lowest-score vertex only (with visibility weights, the
// least visible place); boundaries joined after every cut.
class CutAsDiskBruteForceOnLessVisible final : public CutAsDisk {
public:
    using CutAsDisk::CutAsDisk;
    std::int32_t cutChart() override;
    std::ostream& writeName(std::ostream& stream) const override
    {
        return stream << "CutAsDiskBruteForceOnLessVisible<>";
    }
};

// Loops through the lowest-score vertex; boundaries joined once at the end.
class CutAsDiskGreedy final : public CutAsDisk {
public:
    using CutAsDisk::CutAsDisk;
    std::int32_t cutChart() override;
    std::ostream& writeName(std::ostream& stream) const override { return stream << "CutAsDiskGreedy<>"; }
};

class CutAsDiskNone final : public CutAsDisk {
public:
    using CutAsDisk::CutAsDisk;
    std::int32_t cutChart() override { return 0; }
    std::ostream& writeName(std::ostream& stream) const override { return stream << "CutAsDiskNone<>"; }
};

namespace cut_as_disk {

// Chart vertices by ascending score; equal scores keep the list order.
std::vector<mesh::Vertex*> sortVerticesByScore(const mesh::Mesh& chart, const EdgeWeights& weights);
// The cheapest non-separating loop made of a shortest-path tree from `root`
// (boundary edges walked for free) closed by one edge that neither the tree nor a dual
// spanning tree uses; empty when there is none.
std::vector<mesh::Halfedge*> cheapestLoopFrom(const mesh::Mesh& chart, const EdgeWeights& weights,
                                              const mesh::Vertex& root);

} // namespace cut_as_disk

} // namespace seam
