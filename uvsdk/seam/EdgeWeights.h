#pragma once
// Per-halfedge weights that the seamers read (never negative): one constant,
// or a caller's buffer indexed by the halfedge's number in its source mesh.

#include "uvsdk/mesh/Halfedge.h"
#include "uvsdk/mesh/SourceMesh.h"

namespace seam {

class EdgeWeights {
public:
    virtual ~EdgeWeights() = default;
    virtual float value(const mesh::Halfedge& h) const = 0;
};

class ConstantEdgeWeights final : public EdgeWeights {
public:
    explicit ConstantEdgeWeights(float value = 1.f) : value_(value) {}
    float value(const mesh::Halfedge&) const override { return value_; }

private:
    float value_;
};

class MappedEdgeWeights final : public EdgeWeights {
public:
    // `weights` holds one value per halfedge of `mesh`; both must outlive this.
    MappedEdgeWeights(const mesh::SourceMesh& mesh, const float* weights) : mesh_(mesh), weights_(weights) {}
    float value(const mesh::Halfedge& h) const override { return weights_[mesh_.halfedgeIndex(&h)]; }

private:
    const mesh::SourceMesh& mesh_;
    const float* weights_;
};

} // namespace seam
