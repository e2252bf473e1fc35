#include "uvsdk/mesh/SourceScene.h"

#include "uvsdk/util/ThreadPool.h"

#include <exception>
#include <iomanip>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

namespace mesh {

void SourceScene::load(const char* name, std::uint32_t count, const SourceMeshInput* inputs,
                       std::uint32_t nbMaterialNames, const char* const* materialNames)
{
    name_ = name ? name : "";
    if (count > 0 && !inputs)
        throw std::invalid_argument("Scene load without its input meshes");
    if (nbMaterialNames > 0 && !materialNames)
        throw std::invalid_argument("Scene load without its material names");

    std::vector<SourceMesh> slots(count);
    std::vector<utilities::thread::TaskHandle> handles;
    handles.reserve(count);
    utilities::thread::ThreadPool& pool = utilities::thread::ThreadPool::hardwareInstance();
    for (std::uint32_t i = 0; i < count; ++i) {
        const SourceMeshInput input = inputs[i];
        SourceMesh* slot = &slots[i];
        handles.push_back(pool.submit([slot, input] { *slot = SourceMesh(input); }));
    }

    meshes_.reserve(count);
    std::exception_ptr failure;
    for (std::uint32_t i = 0; i < count; ++i) {
        try {
            handles[i].get();
            if (slots[i].nbTriangles() > 0)
                meshes_.push_back(std::move(slots[i]));
        } catch (const std::exception&) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    if (meshes_.empty())
        throw std::runtime_error("Empty scene resulted from the import of " + std::to_string(count) + " meshes");

    materials_.reserve(nbMaterialNames);
    for (std::uint32_t i = 0; i < nbMaterialNames; ++i)
        materials_.push_back({materialNames[i] ? materialNames[i] : ""});
    computeBoundsAndArea();
}

void SourceScene::computeBoundingBox()
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    boundingBoxMin_ = Point::Constant(inf);
    boundingBoxMax_ = Point::Constant(-inf);
    for (const SourceMesh& m : meshes_) {
        const auto [lo, hi] = m.boundingBox();
        for (int a = 0; a < 3; ++a) {
            if (lo[a] < boundingBoxMin_[a])
                boundingBoxMin_[a] = lo[a];
            if (hi[a] > boundingBoxMax_[a])
                boundingBoxMax_[a] = hi[a];
        }
    }
}

void SourceScene::computeBoundsAndArea()
{
    computeBoundingBox();
    double total = 0.0;
    for (const SourceMesh& m : meshes_)
        total += m.area();
    totalArea_ = static_cast<float>(total);
}

void SourceScene::cutEdge(std::uint32_t meshIndex, Halfedge& halfedge)
{
    if (meshIndex >= meshes_.size())
        throw std::invalid_argument("Edge cut on a mesh index out of range");
    SourceMesh& m = meshes_[meshIndex];
    const std::uint32_t index = m.halfedgeIndex(&halfedge);
    if (index >= m.halfedges().size())
        throw std::invalid_argument("Edge cut with a halfedge of another mesh");
    Halfedge* opposite = halfedge.opposite();
    if (!opposite)
        throw std::invalid_argument("Edge cut on a boundary halfedge");
    const auto [first, second] = m.cutEdge(halfedge);
    for (const EdgeListener& listener : cutListeners_)
        listener(meshIndex, halfedge, *opposite, first, second);
}

void SourceScene::sewEdges(std::uint32_t meshIndex, Halfedge& first, Halfedge& second)
{
    if (meshIndex >= meshes_.size())
        throw std::invalid_argument("Edge sew on a mesh index out of range");
    SourceMesh& m = meshes_[meshIndex];
    if (m.halfedgeIndex(&first) >= m.halfedges().size() || m.halfedgeIndex(&second) >= m.halfedges().size())
        throw std::invalid_argument("Edge sew with a halfedge of another mesh");
    if (&first == &second || first.opposite() || second.opposite() ||
        first.vertex()->position() != second.sourceVertex()->position() ||
        second.vertex()->position() != first.sourceVertex()->position())
        throw std::invalid_argument("Edge sew of halfedges that are not two free sides of one edge");
    const auto [a, b] = m.sewHalfedges(first, second);
    for (const EdgeListener& listener : sewListeners_)
        listener(meshIndex, first, second, a, b);
}

namespace {

void writeRow(std::ostream& s, const Point& p)
{
    s << "[" << p.x() << ", " << p.y() << ", " << p.z() << "]";
}

} // namespace

std::ostream& operator<<(std::ostream& s, const SourceScene& scene)
{
    s << "{ nbMeshes: " << scene.nbMeshes() << "; meshes: [ ";
    for (const SourceMesh& m : scene.meshes())
        s << m << ", ";
    s << "]; nbMaterials: " << utilities::toU32(scene.materials().size()) << "; materials: [ ";
    for (const Material& material : scene.materials())
        s << "{ name: " << material.name << " }, ";
    s << "]; AABB: [ ";
    const std::streamsize precision = s.precision(3);
    writeRow(s, scene.boundingBoxMin());
    s << ", ";
    writeRow(s, scene.boundingBoxMax());
    s.precision(precision);
    return s << " ] }";
}

} // namespace mesh
