#include "uvsdk/seam/MultiScaleCurvature.h"

#include "uvsdk/mesh/ChartEngine.h"
#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Halfedge.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/SourceMesh.h"
#include "uvsdk/mesh/Vertex.h"

#include <cmath>
#include <deque>

namespace seam::vertices_selection {

namespace {

constexpr float kTwoPi = 6.2831855f;

template <typename F>
void forEachOutgoing(const mesh::Vertex& v, F&& f)
{
    mesh::Halfedge* first = v.halfedge();
    mesh::Halfedge* h = first;
    do {
        f(*h);
        h = h->prev()->opposite();
    } while (h && h != first);
}

std::size_t edgeSlot(const mesh::SourceMesh& mesh, const mesh::Halfedge* h)
{
    const mesh::Halfedge* o = h->opposite();
    if (o && mesh.halfedgeIndex(o) < mesh.halfedgeIndex(h))
        h = o;
    return mesh.halfedgeIndex(h);
}

float incidentValue(const mesh::Mesh& chart, const mesh::Vertex& v, CurvatureContext& context)
{
    const float deficit = coneDeficit(v, regionBoundary(chart, incidentFaces(v), context));
    return deficit > 0.f ? deficit : 0.f;
}

} // namespace

std::vector<const mesh::Face*> incidentFaces(const mesh::Vertex& v)
{
    std::vector<const mesh::Face*> faces;
    forEachOutgoing(v, [&](const mesh::Halfedge& h) { faces.push_back(h.face()); });
    return faces;
}

std::vector<const mesh::Face*> growRegion(const mesh::Mesh& chart, const mesh::Vertex& centre, float radius,
                                          const std::vector<const mesh::Face*>& seed, CurvatureContext& context)
{
    const mesh::SourceMesh& mesh = chart.chartEngine()->sourceMesh();
    const std::int32_t outside = context.vertexCounter, inside = outside + 1;
    context.vertexCounter += 2;
    const std::int32_t faceMark = ++context.faceCounter;
    std::deque<const mesh::Face*> queue;
    auto enqueue = [&](const mesh::Face* f) {
        std::int32_t& mark = context.faceMarks[mesh.faceIndex(f)];
        if (mark < faceMark) {
            mark = faceMark;
            queue.push_back(f);
        }
    };
    auto record = [&](const mesh::Vertex* u) -> VertexCurvatureRecord& { return context.records[u]; };
    if (seed.empty()) {
        forEachOutgoing(centre, [&](const mesh::Halfedge& h) {
            if (h.opposite())
                enqueue(h.opposite()->face());
        });
    } else {
        for (const mesh::Face* f : seed) {
            for (const mesh::Halfedge* h : *f)
                record(h->vertex()).mark = inside;
            enqueue(f);
        }
    }
    std::vector<const mesh::Face*> result;
    while (!queue.empty()) {
        const mesh::Face* f = queue.front();
        queue.pop_front();
        bool accepted = true;
        for (const mesh::Halfedge* h : *f) {
            VertexCurvatureRecord& r = record(h->vertex());
            if (r.mark < outside)
                r.mark = radius >= (*h->vertex()->position() - *centre.position()).norm() ? inside : outside;
            if (r.mark == outside) {
                accepted = false;
                break;
            }
        }
        if (!accepted)
            continue;
        result.push_back(f);
        for (const mesh::Halfedge* h : *f)
            if (h->opposite())
                enqueue(h->opposite()->face());
    }
    return result;
}

std::vector<const mesh::Halfedge*> regionBoundary(const mesh::Mesh& chart, const std::vector<const mesh::Face*>& patch,
                                                  CurvatureContext& context)
{
    const mesh::SourceMesh& mesh = chart.chartEngine()->sourceMesh();
    const std::int32_t faceMark = ++context.faceCounter;
    for (const mesh::Face* f : patch)
        context.faceMarks[mesh.faceIndex(f)] = faceMark;
    std::vector<const mesh::Halfedge*> collected;
    for (const mesh::Face* f : patch)
        for (const mesh::Halfedge* h : *f)
            if (!h->opposite() || context.faceMarks[mesh.faceIndex(h->opposite()->face())] != faceMark)
                collected.push_back(h);
    if (collected.empty())
        return {};
    const std::int32_t onBoundary = context.edgeCounter, walked = onBoundary + 1;
    context.edgeCounter += 2;
    for (const mesh::Halfedge* h : collected)
        context.edgeMarks[edgeSlot(mesh, h)] = onBoundary;

    const mesh::Halfedge* h = collected.front();
    const mesh::Vertex* origin = h->sourceVertex();
    std::size_t steps = 0;
    for (;;) {
        context.edgeMarks[edgeSlot(mesh, h)] = walked;
        if (h->vertex() == origin)
            break;
        // Turn around h's end inside the patch to the next boundary halfedge.
        const mesh::Halfedge* c = h->next();
        // A full turn without an unwalked boundary edge means the boundary
        // touches itself here: not one simple loop.
        for (std::size_t turn = 0; context.edgeMarks[edgeSlot(mesh, c)] != onBoundary && c != h; ++turn) {
            // Likewise a patch that touches itself at the chart boundary.
            if (!c->opposite() || turn > collected.size() + patch.size())
                return {};
            c = c->opposite()->next();
        }
        if (c == h || steps > collected.size())
            return {};
        h = c;
        ++steps;
    }
    return collected.size() == steps + 1 ? collected : std::vector<const mesh::Halfedge*>{};
}

float coneDeficit(const mesh::Vertex& centre, const std::vector<const mesh::Halfedge*>& boundary)
{
    if (boundary.empty())
        return 0.f;
    const mesh::Point& c = *centre.position();
    float sum = 0.f;
    for (const mesh::Halfedge* h : boundary) {
        const mesh::Point& o = *h->sourceVertex()->position();
        const mesh::Point& e = *h->vertex()->position();
        const float co = (c - o).norm(), ce = (c - e).norm(), oe = (o - e).norm();
        sum += std::acos((co * co + ce * ce - oe * oe) / (2.f * ce * co));
    }
    if (centre.isOnBoundary() && sum < kTwoPi)
        return 0.f;
    return (kTwoPi - sum) / kTwoPi;
}

ScaleCurvature vertexScaleCurvature(const mesh::Mesh& chart, const mesh::Vertex& v, std::uint32_t scales,
                                    CurvatureContext& context)
{
    std::vector<const mesh::Face*> patch = incidentFaces(v);
    ScaleCurvature best{incidentValue(chart, v, context), 0};
    const float m = context.records[&v].meanEdgeLength;
    for (std::uint32_t s = 1; s <= scales; ++s) {
        patch = growRegion(chart, v, static_cast<float>(s + 1) * m, patch, context);
        const float deficit = coneDeficit(v, regionBoundary(chart, patch, context));
        if (deficit > best.value) {
            best.value = deficit;
            best.scale = static_cast<std::int32_t>(s);
        }
    }
    return best;
}

float suppressedCurvature(const mesh::Mesh& chart, const mesh::Vertex& v, CurvatureContext& context)
{
    const VertexCurvatureRecord own = context.records[&v];
    if (own.scale == 0)
        return own.value;
    const std::int32_t visit = context.vertexCounter++;
    // growRegion takes its own marks after ours, so ours stay unique.
    const std::vector<const mesh::Face*> patch =
        growRegion(chart, v, static_cast<float>(own.scale + 1) * own.meanEdgeLength, {}, context);
    for (const mesh::Face* f : patch)
        for (const mesh::Halfedge* h : *f) {
            VertexCurvatureRecord& r = context.records[h->vertex()];
            if (r.mark == visit)
                continue;
            r.mark = visit;
            if (h->vertex() != &v && r.value > own.value)
                return incidentValue(chart, v, context);
        }
    return own.value;
}

std::vector<float> multiScaleCurvature(const mesh::Mesh& chart, std::uint32_t scales)
{
    const mesh::SourceMesh& mesh = chart.chartEngine()->sourceMesh();
    CurvatureContext context;
    context.faceMarks.assign(mesh.nbFaces(), -1);
    context.edgeMarks.assign(mesh.nbHalfedges(), -1);
    context.records.reserve(chart.nbVertices());
    for (const mesh::Vertex* v : chart.vertices()) {
        VertexCurvatureRecord r;
        r.vertex = v;
        float sum = 0.f;
        std::uint32_t valence = 0;
        forEachOutgoing(*v, [&](const mesh::Halfedge& h) {
            sum += (*h.vertex()->position() - *v->position()).norm();
            ++valence;
            if (!h.prev()->opposite()) { // the far side of an open fan
                sum += (*h.prev()->sourceVertex()->position() - *v->position()).norm();
                ++valence;
            }
        });
        r.meanEdgeLength = valence ? sum / static_cast<float>(valence) : 0.f;
        context.records[v] = r;
    }
    for (const mesh::Vertex* v : chart.vertices()) {
        const ScaleCurvature s = vertexScaleCurvature(chart, *v, scales, context);
        context.records[v].value = s.value;
        context.records[v].scale = s.scale;
    }
    std::vector<float> result;
    result.reserve(chart.nbVertices());
    for (const mesh::Vertex* v : chart.vertices())
        result.push_back(suppressedCurvature(chart, *v, context));
    return result;
}

} // namespace seam::vertices_selection
