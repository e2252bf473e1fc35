#pragma once
// Per mesh of a scene, the triangles that take part in ray hits, as sets of
// intervals of triangle indices.

#include <boost/icl/interval_set.hpp>

#include <cstdint>
#include <vector>

namespace mesh {

class SceneVisibility {
public:
    class TriangleSet {
    public:
        using Interval = boost::icl::interval<std::uint32_t>::interval_type;

        void add(const Interval& interval)
        {
            intervals_.add(interval);
            updateCoverage();
        }
        bool contains(std::uint32_t triangle) const
        {
            return triangle < allBelow_ || boost::icl::contains(intervals_, triangle);
        }
        const boost::icl::interval_set<std::uint32_t>& intervals() const { return intervals_; }

    private:
        // The common case is one interval from 0: answered without a lookup,
        // since the hit filters ask for every candidate hit.
        void updateCoverage()
        {
            allBelow_ = 0;
            if (intervals_.empty())
                return;
            const Interval& first = *intervals_.begin();
            const std::uint32_t lower = boost::icl::first(first);
            if (lower != 0)
                return;
            const std::uint32_t last = boost::icl::last(first);
            // An interval that ends at the largest index leaves that one to the lookup.
            allBelow_ = last == 0xFFFFFFFFu ? last : last + 1u;
        }

        boost::icl::interval_set<std::uint32_t> intervals_;
        std::uint32_t allBelow_ = 0;
    };

    explicit SceneVisibility(std::size_t nbMeshes) : sets_(nbMeshes) {}

    void addTriangles(std::uint32_t mesh, const TriangleSet::Interval& interval) { sets_.at(mesh).add(interval); }
    std::vector<TriangleSet>& sets() { return sets_; }
    const std::vector<TriangleSet>& sets() const { return sets_; }

private:
    std::vector<TriangleSet> sets_;
};

} // namespace mesh
