#include "uvsdk/seam/ConsistentMeshPartitioning.h"

#include "uvsdk/mesh/Face.h"
#include "uvsdk/mesh/Mesh.h"
#include "uvsdk/mesh/Vertex.h"
#include "uvsdk/seam/ShapeDiameter.h"
#include "uvsdk/util/BlasThreads.h"
#include "uvsdk/util/Stats.h"

// The mixture fit's refusals are ordinary outcomes here, not messages.
#define ARMA_WARN_LEVEL 0
#include <armadillo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numbers>
#include <type_traits>

namespace seam {

namespace {

// Every fit starts from the same random state, so that a chart is labelled
// the same way run after run and on every machine.
constexpr unsigned kMixtureSeed = 0x5eed5u;

// ln with -infinity replaced by the smallest decimal exponent of a normal T.
template <typename T>
T safeLog(T x)
{
    const T value = std::log(x);
    if (value == -std::numeric_limits<T>::infinity())
        return std::is_same_v<T, float> ? T(-37) : T(-307);
    return value;
}

template <typename T>
T gaussianDensity(T x, T mean, T variance)
{
    const T deviation = std::sqrt(variance);
    if (deviation == T(0))
        return x == mean ? T(1) : T(0);
    const T t = (x - mean) / deviation;
    return std::exp(T(-0.5) * t * t) / (deviation * std::sqrt(T(2) * std::numbers::pi_v<T>));
}

template <typename T>
std::vector<T> smoothnessWeights(const std::vector<const mesh::Halfedge*>& edges, smoothnessTerm::Angle)
{
    std::vector<T> weights;
    weights.reserve(edges.size());
    for (const mesh::Halfedge* h : edges)
        weights.push_back(-safeLog(edgeNormalsAngle(h, T(0)) / std::numbers::pi_v<T>));
    return weights;
}

template <typename T>
std::vector<T> smoothnessWeights(const std::vector<const mesh::Halfedge*>& edges, smoothnessTerm::AngleAndLength)
{
    std::vector<T> weights;
    weights.reserve(edges.size());
    const T mean = edgeLengthSum(edges, T(0)) / static_cast<T>(edges.size());
    for (const mesh::Halfedge* h : edges) {
        const T length = static_cast<T>((*h->vertex()->position() - *h->sourceVertex()->position()).norm());
        weights.push_back(std::abs(std::cos(edgeNormalsAngle(h, T(0)))) + length / (length + mean));
    }
    return weights;
}

template <typename T>
using Mixture = std::conditional_t<std::is_same_v<T, float>, arma::fgmm_full, arma::gmm_full>;

} // namespace

float edgeNormalsAngle(const mesh::Halfedge* h, float)
{
    const mesh::Point& a = h->opposite()->face()->normal();
    const mesh::Point& b = h->face()->normal();
    const float c = std::clamp(a.dot(b) / (std::sqrt(a.dot(a)) * std::sqrt(b.dot(b))), -1.f, 1.f);
    return std::acos(c);
}

double edgeNormalsAngle(const mesh::Halfedge* h, double)
{
    const Eigen::Vector3d a = h->opposite()->face()->normal().cast<double>();
    const Eigen::Vector3d b = h->face()->normal().cast<double>();
    double c = a.dot(b) / (std::sqrt(a.dot(a)) * std::sqrt(b.dot(b)));
    if (c < -1.0)
        c = -1.0;
    if (c > 1.0)
        c = 1.0;
    return std::acos(c);
}

template <typename T>
T edgeLengthSum(const std::vector<const mesh::Halfedge*>& edges, T initial)
{
    for (const mesh::Halfedge* h : edges)
        initial += static_cast<T>((*h->vertex()->position() - *h->sourceVertex()->position()).norm());
    return initial;
}

std::vector<const mesh::Halfedge*> collectInteriorEdges(const mesh::Mesh& chart)
{
    std::vector<const mesh::Halfedge*> edges;
    edges.reserve(std::size_t(2) * chart.faces().size());
    for (const mesh::Face* face : chart.faces())
        for (const mesh::Halfedge* h : *face)
            if (h->opposite() && h < h->opposite())
                edges.push_back(h);
    return edges;
}

template <typename T, typename SmoothnessTerm>
FaceLabelling clusterFaceValues(const mesh::Mesh& chart, const std::vector<T>& values, std::uint64_t nbGaussians,
                                std::uint64_t kmIterations, std::uint64_t emIterations, T varianceFloor, T smoothing,
                                const FaceIndexMap& faces)
{
    const arma::uword count = values.size();
    std::vector<T> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const arma::Mat<T> samples(sorted.data(), 1, count, false, true);
    Mixture<T> mixture;
    const utilities::blas::SingleThreadedScope blas;
    arma::arma_rng::set_seed(kMixtureSeed);
    std::srand(kMixtureSeed);
    if (!mixture.learn(samples, nbGaussians, arma::eucl_dist, arma::static_spread, kmIterations, emIterations,
                       varianceFloor, false))
        return {FaceLabelling::MixtureFailed, {}};

    const arma::Mat<T> unsorted(const_cast<T*>(values.data()), 1, count, false, true);
    const arma::urowvec assigned = mixture.assign(unsorted, arma::prob_dist);
    FaceLabelling result{FaceLabelling::Labelled, std::vector<std::uint64_t>(assigned.begin(), assigned.end())};
    if (smoothing == T(0))
        return result;

    const Eigen::Index k = static_cast<Eigen::Index>(nbGaussians), f = static_cast<Eigen::Index>(count);
    graphcut::CostMatrix<T> costs(k, f);
    for (Eigen::Index i = 0; i < f; ++i)
        for (Eigen::Index j = 0; j < k; ++j) {
            const T density = gaussianDensity(values[std::size_t(i)], mixture.means(0, arma::uword(j)),
                                              mixture.fcovs(0, 0, arma::uword(j)));
            const T cost = -safeLog(density);
            costs(j, i) = cost < std::numeric_limits<T>::epsilon() ? std::numeric_limits<T>::epsilon() : cost;
        }
    const std::vector<const mesh::Halfedge*> edges = collectInteriorEdges(chart);
    std::vector<graphcut::FacePair> pairs;
    pairs.reserve(edges.size());
    for (const mesh::Halfedge* h : edges)
        pairs.emplace_back(std::uint64_t(faces.localIndex(h->face())), std::uint64_t(faces.localIndex(h->opposite()->face())));
    const std::vector<T> weights = smoothnessWeights<T>(edges, SmoothnessTerm{});
    graphcut::alphaExpansion(pairs, costs, weights, smoothing, 50, T(1e-6), result.labels);
    return result;
}

template <typename Scalar, typename SmoothnessTerm>
ConsistentMeshPartitioning<Scalar, SmoothnessTerm>::ConsistentMeshPartitioning(mesh::SourceScene& scene,
                                                                               mesh::ChartEngine& engine)
    : ChartSeamer(scene, engine)
{
    registerClassAttributes();
}

template <typename Scalar, typename SmoothnessTerm>
const utilities::config::AttributeAccessors<bool>&
ConsistentMeshPartitioning<Scalar, SmoothnessTerm>::classBoolAttributes() const
{
    using utilities::config::attributeAccessor;
    static const utilities::config::AttributeAccessors<bool> list = {
        attributeAccessor(&ConsistentMeshPartitioning::sdfStdDeviationWindow_)};
    return list;
}

template <typename Scalar, typename SmoothnessTerm>
const utilities::config::AttributeAccessors<float>&
ConsistentMeshPartitioning<Scalar, SmoothnessTerm>::classFloatAttributes() const
{
    using utilities::config::attributeAccessor;
    static const utilities::config::AttributeAccessors<float> list = {
        attributeAccessor(&ConsistentMeshPartitioning::sdfConeAngleDeg_),
        attributeAccessor(&ConsistentMeshPartitioning::sdfNormalizationAlpha_),
        attributeAccessor(&ConsistentMeshPartitioning::graphCutSmoothing_)};
    return list;
}

template <typename Scalar, typename SmoothnessTerm>
const utilities::config::AttributeAccessors<unsigned>&
ConsistentMeshPartitioning<Scalar, SmoothnessTerm>::classUintAttributes() const
{
    using utilities::config::attributeAccessor;
    static const utilities::config::AttributeAccessors<unsigned> list = {
        attributeAccessor(&ConsistentMeshPartitioning::sdfNbRaysPerFace_),
        attributeAccessor(&ConsistentMeshPartitioning::sdfFilteringIterations_),
        attributeAccessor(&ConsistentMeshPartitioning::clusteringNbGaussians_),
        attributeAccessor(&ConsistentMeshPartitioning::clusteringKMIterations_),
        attributeAccessor(&ConsistentMeshPartitioning::clusteringEMIterations_),
        attributeAccessor(&ConsistentMeshPartitioning::clusteringVarianceFloorPower_)};
    return list;
}

template <typename Scalar, typename SmoothnessTerm>
std::ostream& ConsistentMeshPartitioning<Scalar, SmoothnessTerm>::writeName(std::ostream& stream) const
{
    return stream << "ConsistentMeshPartitioning<" << sdfNbRaysPerFace_ << "," << sdfConeAngleDeg_ << ","
                  << sdfStdDeviationWindow_ << "," << sdfNormalizationAlpha_ << "," << sdfFilteringIterations_ << ","
                  << clusteringNbGaussians_ << "," << clusteringKMIterations_ << "," << clusteringEMIterations_ << ","
                  << clusteringVarianceFloorPower_ << "," << graphCutSmoothing_ << ">";
}

template <typename Scalar, typename SmoothnessTerm>
FaceLabelling ConsistentMeshPartitioning<Scalar, SmoothnessTerm>::computeFaceLabels(const mesh::Mesh& chart) const
{
    const std::uint64_t nbGaussians = clusteringNbGaussians_.value();
    if (nbGaussians == 0)
        return {FaceLabelling::MixtureFailed, {}}; // no cluster to put a face in
    if (chart.nbFaces() < nbGaussians)
        return {FaceLabelling::TooFewFaces, {}};
    const sdf::SmoothingSettings settings{sdfFilteringIterations_.value(), 3};
    const float coneAngle = sdfConeAngleDeg_.value() * 0.017453292f;
    const sdf::ShapeDiameterResult<Scalar> diameters = sdf::computeShapeDiameter<Scalar>(
        chart, coneAngle, sdfNbRaysPerFace_.value(), sdfStdDeviationWindow_.value(),
        static_cast<Scalar>(sdfNormalizationAlpha_.value()), &settings);
    if (diameters.status != 0)
        return {FaceLabelling::NotNormalisable, {}};
    const Scalar varianceFloor =
        static_cast<Scalar>(std::pow(10.0, -static_cast<int>(clusteringVarianceFloorPower_.value())));
    const FaceIndexMap faces(chart);
    return clusterFaceValues<Scalar, SmoothnessTerm>(chart, diameters.values, nbGaussians,
                                                     clusteringKMIterations_.value(), clusteringEMIterations_.value(),
                                                     varianceFloor, static_cast<Scalar>(graphCutSmoothing_.value()),
                                                     faces);
}

template <typename Scalar, typename SmoothnessTerm>
std::int32_t ConsistentMeshPartitioning<Scalar, SmoothnessTerm>::seamChart(mesh::Mesh& chart)
{
    auto timer = std::make_unique<utilities::stats::ScopedTimer>("segmentation", "consistent-mesh-partitioning", true);
    const FaceLabelling labelling = computeFaceLabels(chart);
    if (labelling.status == FaceLabelling::MixtureFailed)
        return -1;
    if (labelling.status != FaceLabelling::Labelled)
        return 0;

    timer = std::make_unique<utilities::stats::ScopedTimer>("segmentation", "consistent-mesh-partitioning-gather", true);
    const FaceIndexMap faces(chart);
    SeamSet seams;
    for (const mesh::Face* face : chart.faces()) {
        const std::uint64_t label = labelling.labels[std::size_t(faces.localIndex(face))];
        for (mesh::Halfedge* h : *face)
            if (h->opposite() && h < h->opposite() &&
                labelling.labels[std::size_t(faces.localIndex(h->opposite()->face()))] != label)
                seams.insert(h);
    }
    if (seams.empty())
        return 0;
    timer = std::make_unique<utilities::stats::ScopedTimer>("segmentation", "consistent-mesh-partitioning-cut", true);
    cutSeams(*sourceScene(), chart, seams);
    return 0;
}

template float edgeLengthSum<float>(const std::vector<const mesh::Halfedge*>&, float);
template double edgeLengthSum<double>(const std::vector<const mesh::Halfedge*>&, double);

template class ConsistentMeshPartitioning<float, smoothnessTerm::Angle>;
template class ConsistentMeshPartitioning<float, smoothnessTerm::AngleAndLength>;
template class ConsistentMeshPartitioning<double, smoothnessTerm::Angle>;
template class ConsistentMeshPartitioning<double, smoothnessTerm::AngleAndLength>;

} // namespace seam
