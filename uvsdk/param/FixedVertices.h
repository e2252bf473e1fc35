#pragma once
// The vertices of one run of a linear parameterizer whose UVs are given.
// Entries stay sorted by vertex (the chart's vertex order), so that the free
// vertices can be numbered densely and a solution over them spread back in
// place over the whole chart.

#include "uvsdk/mesh/Mesh.h"

#include <Eigen/Core>

#include <cstdint>
#include <vector>

namespace parameterize {

template <typename T>
class FixedVertices {
public:
    using UV = Eigen::Matrix<T, 2, 1>;
    struct Entry {
        const mesh::Vertex* vertex;
        std::uint32_t index; // chart vertex index
        UV uv;
    };

    explicit FixedVertices(const mesh::Mesh& chart) : chart_(&chart) {}

    const mesh::Mesh& mesh() const { return *chart_; }
    const std::vector<Entry>& entries() const { return entries_; }

    // Fixing a vertex again replaces its UV.
    void fix(const mesh::Vertex* vertex, const UV& uv);
    bool isFixed(const mesh::Vertex* vertex) const { return find(vertex) != nullptr; }
    bool isFixedIndex(std::uint32_t index) const;
    // Only for fixed vertices.
    const UV& fixedUV(const mesh::Vertex* vertex) const { return find(vertex)->uv; }
    std::uint32_t nbFixedVertices() const;
    std::uint32_t nbFreeVertices() const;
    // Rank of a free vertex among the free vertices.
    std::uint32_t freeIndex(const mesh::Vertex* vertex) const { return freeIndexOf(chart_->vertexIndex(vertex)); }
    std::uint32_t freeIndexOf(std::uint32_t vertexIndex) const;
    // Per chart vertex: its free index, or -1 when fixed.
    std::vector<std::int32_t> freeIndexTable() const;

    // `uvs` holds 2 nbFreeVertices values in free order on entry and 2
    // nbVertices values in vertex order on return.
    void scatter(T* uvs) const;

    // The names of the pinning code.
    void pin(const mesh::Vertex* vertex, const UV& uv) { fix(vertex, uv); }
    bool isPinned(const mesh::Vertex* vertex) const { return isFixed(vertex); }
    const UV& pinnedUV(const mesh::Vertex* vertex) const { return fixedUV(vertex); }

private:
    const Entry* find(const mesh::Vertex* vertex) const;

    const mesh::Mesh* chart_;
    std::vector<Entry> entries_;
};

template <typename T>
using PinnedVertices = FixedVertices<T>;

extern template class FixedVertices<float>;
extern template class FixedVertices<double>;

} // namespace parameterize
