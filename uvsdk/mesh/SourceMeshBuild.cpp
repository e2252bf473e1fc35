// Construction of a source mesh from one input mesh: validation, position
// welding, face and halfedge construction, topological vertices, finalisation.

#include "uvsdk/mesh/PolygonHelpers.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/mesh/VertexHalfedgeLists.h"
#include "uvsdk/util/ParallelSort.h"
#include "uvsdk/util/ThreadPool.h"

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>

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
        std::vector<std::uint32_t> cornerCoordinates;
        {
            HalfedgeEnds ends;
            nbTriangles = buildFaces(input, remap, ends);
            remap.clear();
            if (!halfedges_.empty()) {
                VertexHalfedgeLists lists(utilities::thread::ThreadPool::instance(), std::move(ends),
                                          coordinates_.size());
                pairHalfedges(lists);
                splitTopologicalVertices(lists);
                cornerCoordinates = lists.takeEnds();
            }
        }
        finalize(nbTriangles, cornerCoordinates);
    } catch (...) {
        clear();
        throw;
    }
}

namespace {

// Order-preserving unsigned image of a finite float; -0 and +0 map alike.
std::uint32_t sortableKey(float value)
{
    if (value == 0.f)
        value = 0.f;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    return (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
}

// One used input vertex standing for its corners while positions are sorted.
// Ties between equal positions are broken by sub-mesh and vertex index, so the
// order does not depend on the number of threads.
struct WeldEntry {
    std::uint64_t xy = 0;        // keys of x and y
    std::uint64_t zSubMesh = 0;  // key of z, then the sub-mesh index
    std::uint32_t vertex = 0;
    std::uint32_t corners = 0;

    bool samePosition(const WeldEntry& o) const { return xy == o.xy && (zSubMesh >> 32) == (o.zSubMesh >> 32); }
    friend bool operator<(const WeldEntry& a, const WeldEntry& b)
    {
        if (a.xy != b.xy)
            return a.xy < b.xy;
        if (a.zSubMesh != b.zSubMesh)
            return a.zSubMesh < b.zSubMesh;
        return a.vertex < b.vertex;
    }
};

constexpr std::uint64_t kFaceChunk = 4096;
constexpr std::uint64_t kRecordChunk = 1u << 14;

} // namespace

void SourceMesh::weldPositions(const SourceMeshInput& input, std::vector<std::vector<std::uint32_t>>& remap)
{
    using utilities::thread::parallelFor;
    using utilities::thread::parallelRanges;
    utilities::thread::ThreadPool& pool = utilities::thread::ThreadPool::instance();
    remap.assign(input.nbSubMeshes, {});

    // Corners of one input vertex share its position, so welding sorts the used
    // input vertices, each standing for its corners; the groups come out as if
    // every corner had been sorted.
    std::uint64_t nbCorners = 0;
    for (std::uint32_t i = 0; i < input.nbSubMeshes; ++i) {
        const plessa_mesh_descriptor& m = input.subMeshes[i];
        std::vector<std::uint32_t>& counts = remap[i];
        counts.assign(m.nb_vertices, 0);
        std::vector<std::uint64_t> rangeCorners(parallelRanges(pool, m.nb_faces, kFaceChunk).size(), 0);
        parallelFor(pool, m.nb_faces, kFaceChunk, [&](std::uint64_t begin, std::uint64_t end, std::size_t r) {
            std::uint64_t corners = 0;
            for (std::uint64_t f = begin; f < end; ++f) {
                const plessa_face_descriptor& face = m.faces[f];
                for (std::uint32_t k = 0; k < face.nb_vertices; ++k)
                    std::atomic_ref<std::uint32_t>(counts[face.vertex_indices[k]])
                        .fetch_add(1, std::memory_order_relaxed);
                corners += face.nb_vertices;
            }
            rangeCorners[r] = corners;
        });
        for (std::uint64_t c : rangeCorners)
            nbCorners += c;
    }
    utilities::toU32(nbCorners);

    std::vector<WeldEntry> entries;
    for (std::uint32_t i = 0; i < input.nbSubMeshes; ++i) {
        const plessa_mesh_descriptor& m = input.subMeshes[i];
        const std::vector<std::uint32_t>& counts = remap[i];
        const std::vector<utilities::thread::Range> ranges = parallelRanges(pool, counts.size(), kRecordChunk);
        std::vector<std::size_t> firstEntry(ranges.size() + 1, 0);
        for (std::size_t r = 0; r < ranges.size(); ++r)
            firstEntry[r + 1] = firstEntry[r] + static_cast<std::size_t>(std::count_if(
                                                    counts.begin() + static_cast<std::ptrdiff_t>(ranges[r].first),
                                                    counts.begin() + static_cast<std::ptrdiff_t>(ranges[r].second),
                                                    [](std::uint32_t c) { return c != 0; }));
        const std::size_t before = entries.size();
        entries.resize(before + firstEntry.back());
        parallelFor(pool, counts.size(), kRecordChunk, [&](std::uint64_t begin, std::uint64_t end, std::size_t r) {
            WeldEntry* out = entries.data() + before + firstEntry[r];
            for (std::uint64_t v = begin; v < end; ++v) {
                if (counts[v] == 0)
                    continue;
                const Point& p = positionOf(m, static_cast<std::uint32_t>(v));
                out->xy = (std::uint64_t(sortableKey(p.x())) << 32) | sortableKey(p.y());
                out->zSubMesh = (std::uint64_t(sortableKey(p.z())) << 32) | i;
                out->vertex = static_cast<std::uint32_t>(v);
                out->corners = counts[v];
                ++out;
            }
        });
    }
    for (std::vector<std::uint32_t>& counts : remap)
        std::fill(counts.begin(), counts.end(), kNone);
    utilities::thread::parallelSort(pool, entries, std::less<WeldEntry>());

    coordinateVertexOffsets_.clear();
    if (nbCorners == 0) {
        coordinateVertexOffsets_.push_back(0);
        return;
    }

    // Per range of sorted entries: how many coordinates start in it and how
    // many vertex records its entries own; then each range fills its part.
    const std::vector<utilities::thread::Range> ranges = parallelRanges(pool, entries.size(), kRecordChunk);
    std::vector<std::uint64_t> firstCoordinate(ranges.size() + 1, 0), firstRecord(ranges.size() + 1, 0);
    parallelFor(pool, entries.size(), kRecordChunk, [&](std::uint64_t begin, std::uint64_t end, std::size_t r) {
        std::uint64_t starts = 0, records = 0;
        for (std::uint64_t e = begin; e < end; ++e) {
            starts += e == 0 || !entries[e].samePosition(entries[e - 1]);
            records += entries[e].corners;
        }
        firstCoordinate[r + 1] = starts;
        firstRecord[r + 1] = records;
    });
    for (std::size_t r = 0; r < ranges.size(); ++r) {
        firstCoordinate[r + 1] += firstCoordinate[r];
        firstRecord[r + 1] += firstRecord[r];
    }
    const std::size_t nbCoordinates = firstCoordinate.back();
    utilities::toU32(nbCoordinates);
    coordinates_.reserve(nbCoordinates);
    coordinates_.resize(nbCoordinates);
    coordinateVertexOffsets_.reserve(nbCoordinates + 1);
    coordinateVertexOffsets_.resize(nbCoordinates + 1);
    vertices_.reserve(nbCorners);
    vertices_.resize(nbCorners);
    parallelFor(pool, entries.size(), kRecordChunk, [&](std::uint64_t begin, std::uint64_t end, std::size_t r) {
        std::uint64_t c = firstCoordinate[r] - 1; // the first entry of all starts coordinate 0
        std::uint64_t record = firstRecord[r];
        for (std::uint64_t e = begin; e < end; ++e) {
            const WeldEntry& entry = entries[e];
            const bool starts = e == 0 || !entry.samePosition(entries[e - 1]);
            Vertex* records = vertices_.data() + record;
            if (starts) {
                ++c;
                // Adding zero turns -0 into +0 on every axis.
                coordinates_[c] = positionOf(input.subMeshes[entry.zSubMesh & 0xFFFFFFFFu], entry.vertex) +
                                  Point::Zero();
                coordinateVertexOffsets_[c] = static_cast<std::uint32_t>(record);
            }
            for (std::uint32_t k = 0; k < entry.corners; ++k)
                ::new (static_cast<void*>(records + k)) Vertex();
            if (starts)
                records->setPosition(&coordinates_[c]);
            remap[entry.zSubMesh & 0xFFFFFFFFu][entry.vertex] = static_cast<std::uint32_t>(c);
            record += entry.corners;
        }
    });
    coordinateVertexOffsets_[nbCoordinates] = static_cast<std::uint32_t>(nbCorners);
}

std::uint32_t SourceMesh::buildFaces(const SourceMeshInput& input,
                                     const std::vector<std::vector<std::uint32_t>>& remap, HalfedgeEnds& ends)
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
    halfedges_.reserve(nbCorners);
    ends.end.reserve(nbCorners);
    ends.origin.reserve(nbCorners);

    std::uint64_t nbTriangles = 0;
    for (std::uint32_t i = 0; i < input.nbSubMeshes; ++i) {
        materialFaceOffsets_.push_back(utilities::toU32(faces_.size()));
        materialIds_.push_back(input.subMeshes[i].material_id);
        nbTriangles += addSubMeshFaces(input.subMeshes[i], remap[i], ends);
    }
    materialFaceOffsets_.push_back(utilities::toU32(faces_.size()));
    return utilities::toU32(nbTriangles);
}

namespace {

enum class FaceDecision : std::uint8_t { Discard, Keep, Rebuild };

// A polygon kept with fewer or merged corners.
struct RebuiltFace {
    std::uint32_t inputFace = 0;
    std::uint32_t keptIndex = 0;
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

std::uint64_t SourceMesh::addSubMeshFaces(const plessa_mesh_descriptor& subMesh,
                                          const std::vector<std::uint32_t>& remap, HalfedgeEnds& ends)
{
    using utilities::thread::parallelFor;
    utilities::thread::ThreadPool& pool = utilities::thread::ThreadPool::instance();
    const std::uint32_t nbFaces = subMesh.nb_faces;

    // First pass: the decisions, which only read the input, and per range the
    // numbers of kept faces, halfedges and discarded faces. Second pass: every
    // range builds its faces and halfedges at the places those numbers give, so
    // records are written (and their pages first touched) in parallel.
    struct RangeResult {
        std::uint64_t kept = 0, corners = 0, discarded = 0, triangles = 0;
        std::vector<RebuiltFace> rebuilt;
    };
    const std::size_t nbRanges = utilities::thread::parallelRanges(pool, nbFaces, kFaceChunk).size();
    std::vector<RangeResult> results(nbRanges);
    std::vector<FaceDecision> decisions(nbFaces);
    parallelFor(pool, nbFaces, kFaceChunk, [&](std::uint64_t begin, std::uint64_t end, std::size_t r) {
        RangeResult& result = results[r];
        RebuiltFace rebuilt;
        for (std::uint64_t f = begin; f < end; ++f) {
            const FaceDecision decision = decideFace(subMesh, static_cast<std::uint32_t>(f), rebuilt);
            decisions[f] = decision;
            std::uint64_t t = 0;
            if (decision == FaceDecision::Discard) {
                ++result.discarded;
                continue;
            }
            if (decision == FaceDecision::Rebuild) {
                t = rebuilt.order.size();
                result.rebuilt.push_back(std::move(rebuilt));
            } else {
                t = subMesh.faces[f].nb_vertices;
            }
            ++result.kept;
            result.corners += t;
            result.triangles += t - 2;
        }
    });

    std::vector<std::uint64_t> firstFace(nbRanges), firstHalfedge(nbRanges), firstDiscarded(nbRanges);
    std::uint64_t nbKept = faces_.size(), nbHalfedges = halfedges_.size(), nbDiscarded = discardedFaces_.size();
    std::uint64_t nbTriangles = 0;
    for (std::size_t r = 0; r < nbRanges; ++r) {
        firstFace[r] = nbKept;
        firstHalfedge[r] = nbHalfedges;
        firstDiscarded[r] = nbDiscarded;
        nbKept += results[r].kept;
        nbHalfedges += results[r].corners;
        nbDiscarded += results[r].discarded;
        nbTriangles += results[r].triangles;
    }
    // Every face index handed out below fits 32 bits once the last one does.
    utilities::toU32(nbKept);
    utilities::toU32(nbHalfedges);
    if (nbKept > faces_.capacity() || nbHalfedges > halfedges_.capacity())
        throw std::logic_error("More faces or halfedges than the input has");
    faces_.resize(nbKept);
    halfedges_.resize(nbHalfedges);
    discardedFaces_.resize(nbDiscarded);
    ends.end.resize(nbHalfedges);
    ends.origin.resize(nbHalfedges);

    parallelFor(pool, nbFaces, kFaceChunk, [&](std::uint64_t begin, std::uint64_t end, std::size_t r) {
        auto faceIndex = static_cast<std::uint32_t>(firstFace[r]);
        std::uint64_t next = firstHalfedge[r];
        std::uint64_t discarded = firstDiscarded[r];
        auto rebuilt = results[r].rebuilt.begin();
        for (std::uint64_t f = begin; f < end; ++f) {
            const plessa_face_descriptor& input = subMesh.faces[f];
            const std::uint32_t* order = nullptr; // null: the input corners in input order
            std::uint32_t t = input.nb_vertices;
            if (decisions[f] == FaceDecision::Discard) {
                discardedFaces_[discarded++] = faceIndex;
                continue;
            }
            if (decisions[f] == FaceDecision::Rebuild) {
                order = rebuilt->order.data();
                t = static_cast<std::uint32_t>(rebuilt->order.size());
                rebuilt->keptIndex = faceIndex;
                ++rebuilt;
            }
            Halfedge* base = halfedges_.data() + next;
            Face* face = ::new (static_cast<void*>(faces_.data() + faceIndex)) Face(t, base);
            auto coordinateAt = [&](std::uint32_t p) { return remap[input.vertex_indices[order ? order[p] : p]]; };
            std::uint32_t previous = coordinateAt(t - 1);
            for (std::uint32_t p = 0; p < t; ++p) {
                const std::uint32_t v = input.vertex_indices[order ? order[p] : p];
                const std::uint32_t current = remap[v];
                Halfedge& h = *::new (static_cast<void*>(base + p))
                                   Halfedge(vertices_.data() + coordinateVertexOffsets_[current], face,
                                            base + (p + 1 == t ? 0 : p + 1), base + (p == 0 ? t - 1 : p - 1), nullptr);
                if (subMesh.uvs)
                    h.setUV(subMesh.uvs[3 * std::size_t(v)], subMesh.uvs[3 * std::size_t(v) + 1]);
                if (subMesh.normals)
                    h.setNormal(subMesh.normals[3 * std::size_t(v)], subMesh.normals[3 * std::size_t(v) + 1],
                                subMesh.normals[3 * std::size_t(v) + 2]);
                ends.end[next + p] = current;
                ends.origin[next + p] = previous;
                previous = current;
            }
            next += t;
            ++faceIndex;
        }
    });

    for (RangeResult& result : results)
        for (RebuiltFace& face : result.rebuilt)
            modifiedFaces_.push_back({face.keptIndex, std::move(face.cornerMap)});
    return nbTriangles;
}

namespace {

// The halfedges of one edge, from its two lists, replayed in halfedge order
// under the pairing rule: a halfedge pairs with the first earlier halfedge of
// another face that runs the other way, unless an earlier halfedge of another
// face already runs its way; then the edge is conflicting for good and the pair
// found so far is undone. Only halfedges of this edge are touched.
void pairEdge(Halfedge* base, std::span<const VertexHalfedgeLists::Entry> forth, std::uint32_t forthOrigin,
              std::span<const VertexHalfedgeLists::Entry> back, std::uint32_t backOrigin)
{
    Halfedge* first[2] = {nullptr, nullptr}; // earliest halfedge of each direction
    bool conflicting = false;
    auto visible = [](Halfedge* earlier, const Halfedge* h) {
        return earlier && earlier->face() != h->face() ? earlier : nullptr;
    };
    auto f = forth.begin(), b = back.begin();
    auto nextOf = [&](std::span<const VertexHalfedgeLists::Entry>::iterator& it,
                      std::span<const VertexHalfedgeLists::Entry> list, std::uint32_t origin) {
        while (it != list.end() && it->origin != origin)
            ++it;
    };
    nextOf(f, forth, forthOrigin);
    nextOf(b, back, backOrigin);
    while (f != forth.end() || b != back.end()) {
        const bool takeForth = b == back.end() || (f != forth.end() && f->halfedge < b->halfedge);
        const int direction = takeForth ? 0 : 1;
        Halfedge* h = base + (takeForth ? f->halfedge : b->halfedge);
        if (!conflicting) {
            Halfedge* same = visible(first[direction], h);
            Halfedge* reverse = visible(first[1 - direction], h);
            if (same) {
                if (reverse) {
                    same->setOpposite(nullptr);
                    reverse->setOpposite(nullptr);
                }
                conflicting = true;
            } else if (reverse) {
                h->setOpposite(reverse);
                reverse->setOpposite(h);
            }
        }
        if (!first[direction])
            first[direction] = h;
        if (takeForth)
            nextOf(++f, forth, forthOrigin);
        else
            nextOf(++b, back, backOrigin);
    }
}

} // namespace

void SourceMesh::pairHalfedges(const VertexHalfedgeLists& lists)
{
    // Each edge is handled at its lower coordinate a, from the halfedges that
    // arrive at a from the other end b; an edge with none of those has no
    // halfedge running from b to a and so no pair. An edge from a coordinate to
    // itself is never paired.
    Halfedge* const base = halfedges_.data();
    lists.forEachCoordinate(utilities::thread::ThreadPool::instance(), [&](std::uint32_t a) {
        const std::span<const VertexHalfedgeLists::Entry> arriving = lists.listOf(a);
        for (std::size_t i = 0; i < arriving.size(); ++i) {
            const std::uint32_t b = arriving[i].origin;
            if (b <= a || std::any_of(arriving.begin(), arriving.begin() + static_cast<std::ptrdiff_t>(i),
                                      [b](const VertexHalfedgeLists::Entry& e) { return e.origin == b; }))
                continue;
            pairEdge(base, arriving.subspan(i), b, lists.listOf(b), a);
        }
    });
}

void SourceMesh::finalize(std::uint32_t nbTriangles, std::span<const std::uint32_t> cornerCoordinates)
{
    using utilities::thread::parallelFor;
    utilities::thread::ThreadPool& pool = utilities::thread::ThreadPool::instance();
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
    // faces are set up in parallel once every range knows where its triangles
    // start. The areas are gathered and summed in face order after.
    const std::vector<utilities::thread::Range> ranges = utilities::thread::parallelRanges(pool, faces_.size(), kFaceChunk);
    std::vector<std::uint64_t> firstTriangle(ranges.size() + 1, 0);
    parallelFor(pool, faces_.size(), kFaceChunk, [&](std::uint64_t begin, std::uint64_t end, std::size_t r) {
        std::uint64_t count = 0;
        for (std::uint64_t f = begin; f < end; ++f)
            count += faces_[f].nbVertices() - 2;
        firstTriangle[r + 1] = count;
    });
    for (std::size_t r = 0; r < ranges.size(); ++r)
        firstTriangle[r + 1] += firstTriangle[r];
    if (firstTriangle.back() != nbTriangles)
        throw std::logic_error("Triangle count differs from the faces' corners");
    triangles_.reserve(nbTriangles);
    triangles_.resize(nbTriangles);
    std::vector<float> areas(faces_.size());
    parallelFor(pool, faces_.size(), kFaceChunk, [&](std::uint64_t begin, std::uint64_t end, std::size_t r) {
        FaceTriangle* slots = triangles_.data() + firstTriangle[r];
        for (std::uint64_t f = begin; f < end; ++f) {
            Face& face = faces_[f];
            const std::uint32_t count = face.nbVertices() - 2;
            for (std::uint32_t t = 0; t < count; ++t)
                ::new (static_cast<void*>(slots + t)) FaceTriangle();
            if (cornerCoordinates.empty()) {
                face.initialize(slots);
            } else {
                // A face's halfedges are a run in loop order, so its corners'
                // coordinates are read without touching the vertex records.
                const std::size_t first = static_cast<std::size_t>(face.halfedge() - halfedges_.data());
                boost::container::small_vector<const Point*, 8> corners;
                for (std::uint32_t k = 0; k < count + 2; ++k)
                    corners.push_back(coordinates_.data() + cornerCoordinates[first + k]);
                face.initialize(slots, {corners.data(), corners.size()});
            }
            slots += count;
            areas[f] = face.area();
        }
    });
    double area = 0.0;
    for (float a : areas)
        area += a;
    area_ = static_cast<float>(area);
}

} // namespace mesh
