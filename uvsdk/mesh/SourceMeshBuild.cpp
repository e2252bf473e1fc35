// Construction of a source mesh from one input mesh: validation, position
// welding, face and halfedge construction, topological vertices, finalisation.

#include "uvsdk/mesh/PolygonHelpers.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/mesh/VertexHalfedgeLists.h"
#include "uvsdk/util/ThreadPool.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <unordered_set>

namespace mesh {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
constexpr double kRankThreshold = 1.1920929e-7; // 2^-23

std::string where(std::uint32_t subMesh, std::uint32_t face)
{
    return "face " + std::to_string(face) + " of sub-mesh " + std::to_string(subMesh);
}

const Point& positionOf(const plessa_mesh_descriptor& subMesh, std::uint32_t v)
{
    // Input positions are three packed floats, the layout of Point.
    static_assert(sizeof(Point) == 3 * sizeof(float));
    return *reinterpret_cast<const Point*>(subMesh.positions + 3 * std::size_t(v));
}

std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b)
{
    return a < b ? (std::uint64_t(a) << 32) | b : (std::uint64_t(b) << 32) | a;
}

} // namespace

void validateInput(const SourceMeshInput& input)
{
    using Reason = InvalidInput::Reason;
    if (input.nbSubMeshes > 0 && !input.subMeshes)
        throw InvalidInput(Reason::NullArray, "Input mesh has sub-meshes but no sub-mesh array");
    for (std::uint32_t i = 0; i < input.nbSubMeshes; ++i) {
        const plessa_mesh_descriptor& m = input.subMeshes[i];
        if (m.nb_faces > 0 && !m.faces)
            throw InvalidInput(Reason::NullArray, "Sub-mesh " + std::to_string(i) + " has faces but no face array");
        for (std::uint32_t f = 0; f < m.nb_faces; ++f) {
            const plessa_face_descriptor& face = m.faces[f];
            if (face.nb_vertices == 0)
                continue;
            if (!face.vertex_indices)
                throw InvalidInput(Reason::NullArray, "No corner array for " + where(i, f));
            if (!m.positions)
                throw InvalidInput(Reason::NullArray, "Sub-mesh " + std::to_string(i) + " has corners but no positions");
            for (std::uint32_t k = 0; k < face.nb_vertices; ++k) {
                const std::uint32_t v = face.vertex_indices[k];
                if (v >= m.nb_vertices)
                    throw InvalidInput(Reason::IndexOutOfRange,
                                       "Corner " + std::to_string(k) + " of " + where(i, f) + " refers to vertex " +
                                           std::to_string(v) + " of " + std::to_string(m.nb_vertices));
                if (!positionOf(m, v).allFinite())
                    throw InvalidInput(Reason::NonFinitePosition,
                                       "Vertex " + std::to_string(v) + " of sub-mesh " + std::to_string(i) +
                                           " has a position that is not finite");
            }
        }
    }
}

SourceMesh::SourceMesh(const SourceMeshInput& input)
{
    try {
        validateInput(input);
        name_ = input.name ? input.name : "";
        std::vector<std::vector<std::uint32_t>> remap;
        weldPositions(input, remap);
        std::uint32_t nbTriangles = 0;
        if (!vertices_.empty()) {
            std::size_t nbCorners = 0;
            for (std::uint32_t i = 0; i < input.nbSubMeshes; ++i)
                for (std::uint32_t f = 0; f < input.subMeshes[i].nb_faces; ++f)
                    nbCorners += input.subMeshes[i].faces[f].nb_vertices;
            halfedges_.reserve(nbCorners);
            VertexHalfedgeLists lists(vertices_.data(), vertices_.size(), halfedges_.data(), nbCorners);
            nbTriangles = buildFaces(lists, input, remap);
            splitTopologicalVertices(lists);
        } else {
            VertexHalfedgeLists lists(vertices_.data(), 0, halfedges_.data(), 0);
            nbTriangles = buildFaces(lists, input, remap);
        }
        remap.clear();
        finalize(nbTriangles);
    } catch (...) {
        clear();
        throw;
    }
}

void SourceMesh::weldPositions(const SourceMeshInput& input, std::vector<std::vector<std::uint32_t>>& remap)
{
    remap.assign(input.nbSubMeshes, {});

    // Corners of one input vertex share its position, so welding sorts the used
    // input vertices, each standing for its corners; the groups come out as if
    // every corner had been sorted.
    struct Entry {
        Point position;
        std::uint32_t subMesh;
        std::uint32_t vertex;
        std::uint32_t corners;
    };
    std::vector<Entry> entries;
    std::uint64_t nbCorners = 0;
    for (std::uint32_t i = 0; i < input.nbSubMeshes; ++i) {
        const plessa_mesh_descriptor& m = input.subMeshes[i];
        std::vector<std::uint32_t>& counts = remap[i];
        counts.assign(m.nb_vertices, 0);
        for (std::uint32_t f = 0; f < m.nb_faces; ++f) {
            const plessa_face_descriptor& face = m.faces[f];
            for (std::uint32_t k = 0; k < face.nb_vertices; ++k)
                ++counts[face.vertex_indices[k]];
            nbCorners += face.nb_vertices;
        }
    }
    utilities::toU32(nbCorners);
    for (std::uint32_t i = 0; i < input.nbSubMeshes; ++i) {
        const std::vector<std::uint32_t>& counts = remap[i];
        for (std::uint32_t v = 0; v < counts.size(); ++v)
            if (counts[v] != 0)
                entries.push_back({positionOf(input.subMeshes[i], v) + Point::Zero(), i, v, counts[v]});
    }
    for (std::vector<std::uint32_t>& counts : remap)
        std::fill(counts.begin(), counts.end(), kNone);

    // -0 and +0 compare equal, as the lexicographic order wants; NaN was refused.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.position.x() != b.position.x())
            return a.position.x() < b.position.x();
        if (a.position.y() != b.position.y())
            return a.position.y() < b.position.y();
        return a.position.z() < b.position.z();
    });

    vertices_.reserve(nbCorners);
    vertices_.resize(nbCorners);
    coordinateVertexOffsets_.clear();
    if (nbCorners == 0) {
        coordinateVertexOffsets_.push_back(0);
        return;
    }
    std::size_t nbCoordinates = 1;
    for (std::size_t e = 1; e < entries.size(); ++e)
        if (entries[e].position != entries[e - 1].position)
            ++nbCoordinates;
    utilities::toU32(nbCoordinates);
    coordinates_.reserve(nbCoordinates);
    coordinateVertexOffsets_.reserve(nbCoordinates + 1);

    std::uint32_t next = 0;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        if (e == 0 || entries[e].position != entries[e - 1].position) {
            coordinateVertexOffsets_.push_back(next);
            coordinates_.push_back(entries[e].position);
            vertices_[next].setPosition(&coordinates_.back());
        }
        remap[entries[e].subMesh][entries[e].vertex] = coordinateVertexOffsets_.back();
        next += entries[e].corners;
    }
    coordinateVertexOffsets_.push_back(next);
}

std::uint32_t SourceMesh::buildFaces(VertexHalfedgeLists& lists, const SourceMeshInput& input,
                                     const std::vector<std::vector<std::uint32_t>>& remap)
{
    std::size_t nbFacesTotal = 0, nbCorners = 0;
    for (std::uint32_t i = 0; i < input.nbSubMeshes; ++i) {
        nbFacesTotal += input.subMeshes[i].nb_faces;
        for (std::uint32_t f = 0; f < input.subMeshes[i].nb_faces; ++f)
            nbCorners += input.subMeshes[i].faces[f].nb_vertices;
    }
    materialIds_.reserve(input.nbSubMeshes);
    materialFaceOffsets_.reserve(std::size_t(input.nbSubMeshes) + 1);
    faces_.reserve(nbFacesTotal);
    if (halfedges_.capacity() < nbCorners)
        halfedges_.reserve(nbCorners);

    std::vector<std::uint64_t> conflicts;
    std::uint64_t nbTriangles = 0;
    for (std::uint32_t i = 0; i < input.nbSubMeshes; ++i) {
        materialFaceOffsets_.push_back(utilities::toU32(faces_.size()));
        materialIds_.push_back(input.subMeshes[i].material_id);
        nbTriangles += addSubMeshFaces(lists, input.subMeshes[i], remap[i], conflicts);
    }
    materialFaceOffsets_.push_back(utilities::toU32(faces_.size()));
    return utilities::toU32(nbTriangles);
}

namespace {

enum class FaceDecision : std::uint8_t { Discard, Keep, Rebuild };

// A polygon kept with fewer or merged corners.
struct RebuiltFace {
    std::uint32_t inputFace = 0;
    std::vector<std::uint32_t> order;     // input corners of the kept face
    std::vector<std::uint32_t> cornerMap; // per input corner: kept corner or kNone
};

// Whether an input polygon is kept as it is, rebuilt, or discarded: rank test,
// Newell normal and, from four corners on, the simplicity test in its plane.
FaceDecision decideFace(const plessa_mesh_descriptor& subMesh, std::uint32_t f, RebuiltFace& rebuilt)
{
    const plessa_face_descriptor& input = subMesh.faces[f];
    const std::uint32_t n = input.nb_vertices;
    if (n < 3)
        return FaceDecision::Discard;
    // The caller's positions equal the welded coordinates exactly, and reading
    // them in input order avoids a cache miss per corner.
    boost::container::small_vector<const Point*, 4> polygon;
    for (std::uint32_t k = 0; k < n; ++k)
        polygon.push_back(&positionOf(subMesh, input.vertex_indices[k]));
    const PolygonRef ref(polygon.data(), polygon.size());
    const int rank = polygonRank(ref, kRankThreshold);
    if (rank != 2 && rank != 3)
        return FaceDecision::Discard;
    Point normal = newellNormal(ref);
    const float length = std::sqrt(normal.x() * normal.x() + normal.y() * normal.y() + normal.z() * normal.z());
    if (length == 0.f)
        return FaceDecision::Discard;
    if (n == 3)
        return FaceDecision::Keep;
    if (length * length > 0.f)
        normal /= length;

    const Polygon2 projected = projectToPlane(ref, normal);
    boost::container::small_vector<std::uint32_t, 4> cornerMap(n, kNone);
    if (quantizeAndSimplify(std::span<const Point2>(projected.data(), projected.size()),
                            std::span<std::uint32_t>(cornerMap.data(), cornerMap.size())) != 0)
        return FaceDecision::Discard;
    boost::container::small_vector<std::uint32_t, 4> slots(n, kNone);
    bool changed = false;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t m = cornerMap[i];
        if (m == kNone || m >= n) {
            changed = true;
            continue;
        }
        if (slots[m] != kNone)
            changed = true;
        slots[m] = i; // a later merged corner wins
    }
    if (!changed)
        return FaceDecision::Keep;
    rebuilt.inputFace = f;
    rebuilt.order.clear();
    for (std::uint32_t slot : slots) {
        if (slot == kNone)
            break;
        rebuilt.order.push_back(slot);
    }
    if (rebuilt.order.size() < 3)
        return FaceDecision::Discard;
    rebuilt.cornerMap.assign(cornerMap.begin(), cornerMap.end());
    return FaceDecision::Rebuild;
}

} // namespace

std::uint32_t SourceMesh::addSubMeshFaces(VertexHalfedgeLists& lists, const plessa_mesh_descriptor& subMesh,
                                          const std::vector<std::uint32_t>& remap,
                                          std::vector<std::uint64_t>& conflicts)
{
    // The decisions only read the input, so they run in parallel; building
    // faces and pairing halfedges then follows input order on this thread.
    std::vector<FaceDecision> decisions(subMesh.nb_faces);
    std::vector<std::vector<RebuiltFace>> rebuiltPerRange(utilities::thread::ThreadPool::instance().nbThreads() + 1);
    utilities::thread::parallelFor(utilities::thread::ThreadPool::instance(), subMesh.nb_faces, 4096,
                                   [&](std::uint64_t begin, std::uint64_t end, std::size_t range) {
                                       RebuiltFace rebuilt;
                                       for (std::uint64_t f = begin; f < end; ++f) {
                                           decisions[f] = decideFace(subMesh, static_cast<std::uint32_t>(f), rebuilt);
                                           if (decisions[f] == FaceDecision::Rebuild)
                                               rebuiltPerRange[range].push_back(std::move(rebuilt));
                                       }
                                   });
    std::vector<RebuiltFace> rebuiltFaces;
    for (std::vector<RebuiltFace>& r : rebuiltPerRange)
        for (RebuiltFace& face : r)
            rebuiltFaces.push_back(std::move(face));
    std::size_t nextRebuilt = 0;

    // Edges more than two faces share, or whose faces disagree in orientation;
    // they never get opposite halfedges again.
    std::unordered_set<std::uint64_t> conflicting(conflicts.begin(), conflicts.end());
    std::uint64_t nbTriangles = 0;
    static constexpr std::uint32_t kIdentity[3] = {0, 1, 2};
    std::vector<std::uint32_t> identity;

    for (std::uint32_t f = 0; f < subMesh.nb_faces; ++f) {
        const std::uint32_t keptBefore = utilities::toU32(faces_.size());
        const plessa_face_descriptor& input = subMesh.faces[f];
        const std::uint32_t* order = nullptr;
        std::uint32_t t = 0;
        switch (decisions[f]) {
        case FaceDecision::Discard:
            discardedFaces_.push_back(keptBefore);
            continue;
        case FaceDecision::Keep:
            t = input.nb_vertices;
            if (t == 3) {
                order = kIdentity;
            } else {
                identity.resize(t);
                std::iota(identity.begin(), identity.end(), 0u);
                order = identity.data();
            }
            break;
        case FaceDecision::Rebuild: {
            RebuiltFace& rebuilt = rebuiltFaces.at(nextRebuilt++);
            order = rebuilt.order.data();
            t = static_cast<std::uint32_t>(rebuilt.order.size());
            modifiedFaces_.push_back({keptBefore, std::move(rebuilt.cornerMap)});
            break;
        }
        }

        nbTriangles += t - 2;
        Halfedge* base = halfedges_.data() + halfedges_.size();
        Face& face = faces_.emplace_back(t, base);
        std::uint32_t previous = remap[input.vertex_indices[order[t - 1]]];
        for (std::uint32_t p = 0; p < t; ++p) {
            const std::uint32_t v = input.vertex_indices[order[p]];
            const std::uint32_t current = remap[v];
            Vertex* vi = &vertices_[current];
            Halfedge* opposite = nullptr;
            const std::uint64_t key = edgeKey(current, previous);
            if (conflicting.empty() || !conflicting.contains(key)) {
                Halfedge* same = lists.find(previous, current);    // another halfedge from J to I
                Halfedge* reverse = lists.find(current, previous); // a halfedge from I to J
                if (same) {
                    if (reverse) {
                        same->setOpposite(nullptr);
                        reverse->setOpposite(nullptr);
                    }
                    conflicting.insert(key);
                    conflicts.push_back(key);
                } else if (reverse) {
                    opposite = reverse;
                }
            }
            Halfedge& h = halfedges_.emplace_back(vi, &face, base + (p + 1 == t ? 0 : p + 1),
                                                  base + (p == 0 ? t - 1 : p - 1), opposite);
            if (opposite)
                opposite->setOpposite(&h);
            if (subMesh.uvs)
                h.setUV(subMesh.uvs[3 * std::size_t(v)], subMesh.uvs[3 * std::size_t(v) + 1]);
            if (subMesh.normals)
                h.setNormal(subMesh.normals[3 * std::size_t(v)], subMesh.normals[3 * std::size_t(v) + 1],
                            subMesh.normals[3 * std::size_t(v) + 2]);
            previous = current;
        }
        for (std::uint32_t p = 0; p < t; ++p)
            lists.addNew(base + p, vertexIndex(base[p].vertex()), vertexIndex(base[p].prev()->vertex()));
    }
    return utilities::toU32(nbTriangles);
}

void SourceMesh::finalize(std::uint32_t nbTriangles)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    boundingBoxMin_ = Point::Constant(inf);
    boundingBoxMax_ = Point::Constant(-inf);
    for (const Point& p : coordinates_)
        for (int a = 0; a < 3; ++a) {
            if (boundingBoxMin_[a] > p[a])
                boundingBoxMin_[a] = p[a];
            if (p[a] > boundingBoxMax_[a])
                boundingBoxMax_[a] = p[a];
        }
    // Each face's triangles have a fixed place in the list (faces in order), so
    // faces are set up in parallel; the area is summed in face order after.
    triangles_.reserve(nbTriangles);
    std::vector<std::uint32_t> firstTriangle(faces_.size());
    std::uint64_t next = 0;
    for (std::size_t f = 0; f < faces_.size(); ++f) {
        firstTriangle[f] = utilities::toU32(next);
        next += faces_[f].nbVertices() - 2;
    }
    if (next != nbTriangles)
        throw std::logic_error("Triangle count differs from the faces' corners");
    triangles_.resize(nbTriangles);
    utilities::thread::parallelFor(utilities::thread::ThreadPool::instance(), faces_.size(), 4096,
                                   [&](std::uint64_t begin, std::uint64_t end, std::size_t) {
                                       for (std::uint64_t f = begin; f < end; ++f)
                                           faces_[f].initialize(triangles_.data() + firstTriangle[f]);
                                   });
    double area = 0.0;
    for (const Face& face : faces_)
        area += face.area();
    area_ = static_cast<float>(area);
}

} // namespace mesh
