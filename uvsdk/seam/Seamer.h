#pragma once
// The interface of every seamer: created for one chart engine and the source
// scene through which it cuts (and joins) edges; 0 success, -1 failure. The
// charts of the engine follow the cuts by themselves.

#include "uvsdk/config/Configurable.h"
#include "uvsdk/mesh/Halfedge.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <unordered_set>

namespace mesh {
class ChartEngine;
class Mesh;
class SourceScene;
} // namespace mesh

namespace seam {

class EdgeWeights;

// One halfedge per edge to cut.
using SeamSet = std::unordered_set<mesh::Halfedge*>;

// An undirected edge named by the lower-addressed of its two halfedges; a
// halfedge without opposite gives the empty key.
class EdgeKey {
public:
    EdgeKey() = default;
    explicit EdgeKey(const mesh::Halfedge* h)
        : representative_(h && h->opposite() ? std::min(h, static_cast<const mesh::Halfedge*>(h->opposite()), std::less<>())
                                             : nullptr)
    {
    }
    const mesh::Halfedge* representative() const { return representative_; }
    bool isEmpty() const { return representative_ == nullptr; }
    friend bool operator==(const EdgeKey&, const EdgeKey&) = default;

private:
    const mesh::Halfedge* representative_ = nullptr;
};

class Seamer : public utilities::config::Configurable {
public:
    Seamer(mesh::SourceScene& scene, mesh::ChartEngine& engine) : Configurable(nullptr), scene_(&scene), engine_(&engine) {}

    virtual std::int32_t computeSeams() = 0;
    virtual std::ostream& writeName(std::ostream& stream) const = 0;

    mesh::SourceScene* sourceScene() const { return scene_; }
    mesh::ChartEngine* chartEngine() const { return engine_; }
    const EdgeWeights* edgeWeights() const { return weights_; }
    void setEdgeWeights(const EdgeWeights* weights) { weights_ = weights; }

    // The position of the engine's source mesh in the scene.
    std::uint32_t engineIndex() const;

private:
    mesh::SourceScene* scene_;
    mesh::ChartEngine* engine_;
    const EdgeWeights* weights_ = nullptr;
};

inline std::ostream& operator<<(std::ostream& stream, const Seamer& seamer)
{
    return seamer.writeName(stream);
}

// Seamers that work chart by chart.
class ChartSeamer : public Seamer {
public:
    using Seamer::Seamer;
    // Seams every chart the engine has when the run starts; charts split off
    // during the run are not visited. -1 when any chart failed (the others
    // are still seamed).
    std::int32_t computeSeams() override;
    virtual std::int32_t seamChart(mesh::Mesh& chart) = 0;
};

class NoSeamer final : public Seamer {
public:
    using Seamer::Seamer;
    std::int32_t computeSeams() override { return 0; }
    std::ostream& writeName(std::ostream& stream) const override { return stream << "NoSeamer"; }
};

// Cuts every edge of a chart that has a face on both sides.
class AllSeamer final : public ChartSeamer {
public:
    AllSeamer(mesh::SourceScene& scene, mesh::ChartEngine& engine) : ChartSeamer(scene, engine)
    {
        registerClassAttributes();
    }
    std::int32_t seamChart(mesh::Mesh& chart) override;
    std::ostream& writeName(std::ostream& stream) const override { return stream << "AllSeamer"; }
};

std::uint32_t engineIndexOf(const mesh::SourceScene& scene, const mesh::Mesh& chart);
void cutSeams(mesh::SourceScene& scene, mesh::Mesh& chart, const SeamSet& seams);

} // namespace seam

template <>
struct std::hash<seam::EdgeKey> {
    std::size_t operator()(const seam::EdgeKey& key) const noexcept
    {
        return std::hash<const mesh::Halfedge*>()(key.representative());
    }
};
