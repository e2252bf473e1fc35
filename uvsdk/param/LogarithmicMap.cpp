#include "uvsdk/param/LogarithmicMap.h"

#include "uvsdk/mesh/Circulators.h"
#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/metrics/HeatMethod.h"
#include "uvsdk/util/NumericCast.h"

#include <algorithm>
#include <cmath>

namespace parameterize::logarithmic_map_auto {

namespace {

// The faces around a vertex, from its stored halfedge round to it or to the
// first open edge.
template <typename F>
void forEachFaceAround(const mesh::Vertex& vertex, F&& f)
{
    if (!vertex.halfedge())
        return;
    for (auto it = mesh::VertexHalfedgeCirculator::begin(vertex); it != mesh::VertexHalfedgeCirculator::end(vertex);
         ++it)
        f(*(*it)->face());
}

template <typename T>
std::uint32_t indexOfOrAppend(boost::container::small_vector<const mesh::Vertex*, 16>& local,
                              const mesh::Vertex* vertex)
{
    const auto it = std::find(local.begin(), local.end(), vertex);
    if (it != local.end())
        return utilities::toU32(it - local.begin());
    const std::uint32_t index = utilities::toU32(local.size());
    local.push_back(vertex);
    return index;
}

} // namespace

template <typename T>
SourceRing<T>::SourceRing(const mesh::Mesh& chart, const mesh::Vertex* source, const Vector3<T>& n) : normal(n)
{
    boost::container::small_vector<const mesh::Vertex*, 16> local{source};
    forEachFaceAround(*source, [&](const mesh::Face& face) {
        const Vector3<T> nf = face.normal().template cast<T>();
        for (const mesh::FaceTriangle& t : face.triangles()) {
            if (t.corners[0]->vertex() != source && t.corners[1]->vertex() != source &&
                t.corners[2]->vertex() != source)
                continue;
            Triangle triangle;
            std::array<Vector3<T>, 3> p;
            for (int k = 0; k < 3; ++k) {
                triangle.corners[k] = indexOfOrAppend<T>(local, t.corners[k]->vertex());
                p[k] = t.corners[k]->vertex()->position()->template cast<T>();
            }
            triangle.rotatedEdges[0] = nf.cross(p[0] - p[2]);
            triangle.rotatedEdges[1] = nf.cross(p[1] - p[0]);
            triangle.rotatedEdges[2] = nf.cross(p[2] - p[1]);
            triangles.push_back(triangle);
        }
    });
    vertexIndices.reserve(local.size());
    for (const mesh::Vertex* v : local)
        vertexIndices.push_back(chart.vertexIndex(v));
}

template <typename T>
Vector3<T> SourceRing<T>::tangentGradient(const T* values, std::size_t stride) const
{
    Vector3<T> out = Vector3<T>::Zero();
    for (const Triangle& t : triangles) {
        const T u0 = values[t.corners[0] * stride], u1 = values[t.corners[1] * stride],
                u2 = values[t.corners[2] * stride];
        const Vector3<T> g = u0 * t.rotatedEdges[2] + u1 * t.rotatedEdges[0] + u2 * t.rotatedEdges[1];
        out += g - g.dot(normal) * normal;
    }
    return out;
}

template <typename T>
Vector3<T> vertexNormal(const mesh::Vertex& vertex)
{
    Vector3<T> sum = Vector3<T>::Zero();
    forEachFaceAround(vertex, [&](const mesh::Face& face) {
        sum += static_cast<T>(face.area()) * face.normal().template cast<T>();
    });
    const T squared = sum.squaredNorm();
    return squared > T(0) ? Vector3<T>(sum / std::sqrt(squared)) : sum;
}

template <typename T>
Frame<T> orthonormalFrame(const Vector3<T>& n)
{
    const T x = n.x(), y = n.y(), z = n.z();
    const T s = std::copysign(T(1), z);
    const T c = T(-1) / (s + z);
    const T b = x * y * c;
    Frame<T> frame;
    frame.row(0) << T(1) + s * x * x * c, s * b, -s * x;
    frame.row(1) << b, s + y * y * c, -y;
    frame.row(2) = n.transpose();
    return frame;
}

template <typename T>
std::int32_t logarithmicMap(const mesh::Mesh& chart, const mesh::Vertex* source, const Frame<T>& frame, T scale,
                            T* uvs)
{
    const SourceRing<T> ring(chart, source, frame.row(2).transpose());
    const std::size_t k = ring.vertexIndices.size();
    std::vector<std::vector<std::uint32_t>> sources;
    sources.reserve(k);
    for (const std::uint32_t index : ring.vertexIndices)
        sources.push_back({index});

    const mesh::geodesics::HeatMethod<T> heat(chart);
    const std::size_t n = chart.nbVertices();
    std::vector<T> h(n * k);
    if (heat.computeHeat(sources, h.data()) != 0)
        return -1;
    std::vector<T> d(n);
    if (heat.computeDistances(1, h.data(), d.data()) != 0)
        return -1;
    if (!std::all_of(d.begin(), d.end(), [](T v) { return std::isfinite(v); }))
        return -1;

    // The radius is 0 at the source and grows away from it, whatever sign
    // convention the distance step follows: orient it by the source's value.
    const auto [low, high] = std::minmax_element(d.begin(), d.end());
    const T atSource = d[ring.vertexIndices[0]];
    const T sign = (atSource - *low) <= (*high - atSource) ? T(1) : T(-1);
    const T origin = sign > T(0) ? *low : -*high;
    for (T& v : d)
        v = sign * v - origin;

    const T inverseScale = T(1) / scale;
    for (std::size_t j = 0; j < n; ++j) {
        // Row j of the column-major heat matrix: stride n.
        Vector3<T> g = ring.tangentGradient(h.data() + j, n);
        const T squared = g.squaredNorm();
        if (squared > T(0))
            g /= std::sqrt(squared);
        const T w = inverseScale * d[j];
        uvs[2 * j] = w * frame.row(0).dot(g);
        uvs[2 * j + 1] = w * frame.row(1).dot(g);
    }
    return 0;
}

template <typename T, std::size_t Alignment, int K>
std::int32_t Parameterizer<T, Alignment, K>::run(T targetArea, UVArray& uvs, Callback&)
{
    const mesh::Mesh& chart = *this->mesh();
    const std::uint32_t n = chart.nbVertices();
    if (n == 0)
        return -1;
    // The source is drawn from a generator seeded per run (0 to 32767, as
    // the C run-time's rand), so that a chart always maps the same way.
    std::minstd_rand generator(n);
    const std::uint32_t draw = std::uniform_int_distribution<std::uint32_t>(0, 32767)(generator);
    const mesh::Vertex* source = chart.vertices()[draw % n];
    const Frame<T> frame = orthonormalFrame<T>(vertexNormal<T>(*source));
    return logarithmicMap<T>(chart, source, frame, std::sqrt(targetArea), uvs.data());
}

template class SourceRing<float>;
template class SourceRing<double>;
template Vector3<float> vertexNormal<float>(const mesh::Vertex&);
template Vector3<double> vertexNormal<double>(const mesh::Vertex&);
template Frame<float> orthonormalFrame<float>(const Vector3<float>&);
template Frame<double> orthonormalFrame<double>(const Vector3<double>&);
template std::int32_t logarithmicMap<float>(const mesh::Mesh&, const mesh::Vertex*, const Frame<float>&, float, float*);
template std::int32_t logarithmicMap<double>(const mesh::Mesh&, const mesh::Vertex*, const Frame<double>&, double,
                                             double*);

#define PLESSA_INSTANTIATE(T, K) template class Parameterizer<T, 64, K>;
PLESSA_FOR_EACH_PARAMETERIZER_INSTANCE(PLESSA_INSTANTIATE)
#undef PLESSA_INSTANTIATE

} // namespace parameterize::logarithmic_map_auto

namespace parameterize::logarithmic_map {

std::int32_t LogarithmicMap::compute(const mesh::Vertex* source, const double* axes, double radius, double* uvs) const
{
    logarithmic_map_auto::Frame<double> frame;
    for (int r = 0; r < 3; ++r)
        frame.row(r) << axes[3 * r], axes[3 * r + 1], axes[3 * r + 2];
    return logarithmic_map_auto::logarithmicMap<double>(chart_, source, frame, radius, uvs);
}

} // namespace parameterize::logarithmic_map
