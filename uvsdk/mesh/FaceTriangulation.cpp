// Triangulation of a face in its frame: constrained Delaunay triangulation of
// the projected loop, with a fan from the first corner whenever that does not
// give exactly nbVertices - 2 triangles of the loop's own corners.

#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Vertex.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <boost/container/small_vector.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <list>
#include <stdexcept>

namespace mesh {

namespace {

struct CornerInfo {
    std::size_t index = std::numeric_limits<std::size_t>::max();
};
struct FaceInfo {
    int nesting = -1;
    bool inside() const { return nesting % 2 == 1; }
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<CornerInfo, Kernel>;
using FaceInfoBase = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>;
using FaceBase = CGAL::Constrained_triangulation_face_base_2<Kernel, FaceInfoBase>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;

using Corners = std::array<std::size_t, 3>;
using CornerTriangles = boost::container::small_vector<Corners, 8>;

// Faces inside the constrained loop: odd nesting from the outside.
void markDomains(Cdt& cdt)
{
    std::list<Cdt::Edge> border;
    auto flood = [&](Cdt::Face_handle start, int level) {
        std::list<Cdt::Face_handle> queue{start};
        while (!queue.empty()) {
            Cdt::Face_handle f = queue.front();
            queue.pop_front();
            if (f->info().nesting != -1)
                continue;
            f->info().nesting = level;
            for (int i = 0; i < 3; ++i) {
                Cdt::Edge e(f, i);
                Cdt::Face_handle n = f->neighbor(i);
                if (n->info().nesting == -1) {
                    if (cdt.is_constrained(e))
                        border.push_back(e);
                    else
                        queue.push_back(n);
                }
            }
        }
    };
    flood(cdt.infinite_face(), 0);
    while (!border.empty()) {
        Cdt::Edge e = border.front();
        border.pop_front();
        Cdt::Face_handle n = e.first->neighbor(e.second);
        if (n->info().nesting == -1)
            flood(n, e.first->info().nesting + 1);
    }
}

// False when the triangulator refuses the loop or adds or merges points.
bool delaunayTriangles(std::span<const Point2> points, CornerTriangles& result)
{
    const std::size_t n = points.size();
    try {
        Cdt cdt;
        boost::container::small_vector<Cdt::Vertex_handle, 8> handles;
        handles.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            Cdt::Vertex_handle v = cdt.insert(Cdt::Point(points[i].x(), points[i].y()));
            if (v->info().index != std::numeric_limits<std::size_t>::max())
                return false; // two corners at one place in the plane
            v->info().index = i;
            handles.push_back(v);
        }
        for (std::size_t i = 0; i < n; ++i)
            cdt.insert_constraint(handles[i], handles[(i + 1) % n]);
        if (cdt.number_of_vertices() != n)
            return false; // crossing constraints created points of their own
        markDomains(cdt);
        for (Cdt::Finite_faces_iterator f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            if (!f->info().inside())
                continue;
            result.push_back({f->vertex(0)->info().index, f->vertex(1)->info().index, f->vertex(2)->info().index});
        }
    } catch (const std::exception&) {
        return false;
    }
    return result.size() == n - 2;
}

} // namespace

void Face::triangulate(std::vector<FaceTriangle>& triangles)
{
    const std::uint32_t n = nbVertices();
    if (triangles.size() + (n - 2) > triangles.capacity())
        throw std::logic_error("The triangle list was not reserved for every face");
    const std::size_t first = triangles.size();
    triangles.resize(first + (n - 2));
    triangulate(triangles.data() + first);
}

void Face::triangulate(FaceTriangle* slots)
{
    const CornerList positions = cornerPositions();
    triangulate(slots, {positions.data(), positions.size()});
}

void Face::triangulate(FaceTriangle* slots, CornerPositions positions)
{
    const std::uint32_t n = nbVertices();

    boost::container::small_vector<Halfedge*, 8> loop;
    loop.reserve(n);
    for (FaceHalfedgeIterator it = begin(); !(it == end()); ++it)
        loop.push_back(*it);

    FaceTriangle* out = slots;
    if (n == 3) {
        // A triangle is its own loop; nothing to decide.
        *out++ = {{loop[0], loop[1], loop[2]}};
    } else {
        boost::container::small_vector<Point2, 8> points;
        points.reserve(n);
        for (const Point* p : positions)
            points.push_back(frame_.project(*p));
        CornerTriangles corners;
        if (!delaunayTriangles(std::span<const Point2>(points.data(), points.size()), corners)) {
            corners.clear();
            for (std::size_t i = 1; i + 1 < n; ++i)
                corners.push_back({0, i, i + 1});
        }
        for (const Corners& c : corners)
            *out++ = {{loop[c[0]], loop[c[1]], loop[c[2]]}};
    }
    triangles_ = slots;
}

} // namespace mesh
