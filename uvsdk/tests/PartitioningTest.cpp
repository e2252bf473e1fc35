#include "ParameterizationFixtures.h"
#include "SeamFixtures.h"

#include "plessa_sdk.h"
#include "uvsdk/seam/AlphaExpansion.h"
#include "uvsdk/seam/ConsistentMeshPartitioning.h"

#include <boost/graph/boykov_kolmogorov_max_flow.hpp>
#include <boost/graph/edmonds_karp_max_flow.hpp>
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <sstream>

using paramtest::OneChart;

namespace {

struct LabelProblem {
    std::vector<seam::graphcut::FacePair> edges;
    seam::graphcut::CostMatrix<double> costs;
    std::vector<double> weights;
    double smoothing = 1.0;

    double energy(const std::vector<std::uint64_t>& labels) const
    {
        double e = 0.0;
        for (std::size_t f = 0; f < labels.size(); ++f)
            e += costs(Eigen::Index(labels[f]), Eigen::Index(f));
        for (std::size_t k = 0; k < edges.size(); ++k)
            if (labels[edges[k].first] != labels[edges[k].second])
                e += smoothing * weights[k];
        return e;
    }
    double bruteForceMinimum() const
    {
        const std::size_t n = std::size_t(costs.cols()), l = std::size_t(costs.rows());
        std::vector<std::uint64_t> labels(n, 0);
        double best = std::numeric_limits<double>::max();
        for (;;) {
            best = std::min(best, energy(labels));
            std::size_t i = 0;
            while (i < n && ++labels[i] == l)
                labels[i++] = 0;
            if (i == n)
                return best;
        }
    }
};

// A random connected graph of `faces` nodes (a path plus chords).
LabelProblem randomProblem(std::mt19937& random, int faces, int labels)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    LabelProblem p;
    p.costs.resize(labels, faces);
    for (int f = 0; f < faces; ++f)
        for (int l = 0; l < labels; ++l)
            p.costs(l, f) = 3.0 * unit(random);
    for (int f = 1; f < faces; ++f)
        p.edges.emplace_back(std::uint64_t(f - 1), std::uint64_t(f));
    for (int k = 0; k < faces / 2; ++k) {
        const std::uint64_t a = random() % faces, b = random() % faces;
        if (a != b)
            p.edges.emplace_back(a, b);
    }
    for (std::size_t k = 0; k < p.edges.size(); ++k)
        p.weights.push_back(unit(random));
    return p;
}

} // namespace

TEST(AlphaExpansion, StaysWithinTwiceTheMinimumAndUsuallyReachesIt)
{
    std::mt19937 random(2024);
    int optimal = 0, total = 0;
    for (int faces = 2; faces <= 10; ++faces)
        for (int trial = 0; trial < 6; ++trial) {
            const LabelProblem p = randomProblem(random, faces, 3);
            std::vector<std::uint64_t> labels(std::size_t(faces), 0);
            seam::graphcut::alphaExpansion(p.edges, p.costs, p.weights, p.smoothing, 50, 1e-6, labels);
            const double found = p.energy(labels), minimum = p.bruteForceMinimum();
            EXPECT_LE(found, 2.0 * minimum + 1e-12) << faces << " faces, trial " << trial;
            EXPECT_GE(found, minimum - 1e-12);
            optimal += found <= minimum + 1e-9;
            ++total;
        }
    EXPECT_GE(optimal, total * 8 / 10) << optimal << " of " << total << " at the minimum";
}

TEST(AlphaExpansion, AMoveCutsTheNetworkAtItsMaximumFlow)
{
    std::mt19937 random(99);
    for (int trial = 0; trial < 5; ++trial) {
        const LabelProblem p = randomProblem(random, 8, 3);
        std::vector<std::uint64_t> labels = {0, 1, 2, 0, 1, 2, 2, 1};
        for (std::uint64_t alpha = 0; alpha < 3; ++alpha) {
            seam::graphcut::ExpansionGraph<double> network;
            std::vector<seam::graphcut::ExpansionGraph<double>::Vertex> faceVertex(labels.size());
            const auto [source, sink] = seam::graphcut::buildExpansionGraph(p.edges, p.costs, p.weights, p.smoothing,
                                                                            labels, alpha, network, faceVertex);
            const double reference = boost::edmonds_karp_max_flow(network.graph, source, sink);
            const double flow = boost::boykov_kolmogorov_max_flow(network.graph, source, sink);
            EXPECT_NEAR(flow, reference, 1e-9 * std::max(1.0, reference));
            // The cut is the energy of the labels the move leads to, for
            // any expansion graph.
            std::vector<std::uint64_t> moved = labels;
            const auto colour = boost::get(boost::vertex_color, network.graph);
            for (std::size_t f = 0; f < labels.size(); ++f)
                if (boost::get(colour, faceVertex[f]) == boost::white_color)
                    moved[f] = alpha;
            EXPECT_NEAR(flow, p.energy(moved), 1e-9 * std::max(1.0, flow));
        }
    }
}

TEST(AlphaExpansion, WithoutSweepsOrLabelsNothingChanges)
{
    std::mt19937 random(5);
    const LabelProblem p = randomProblem(random, 5, 2);
    std::vector<std::uint64_t> labels = {1, 0, 1, 0, 1};
    EXPECT_EQ(seam::graphcut::alphaExpansion(p.edges, p.costs, p.weights, 1.0, 0, 1e-6, labels),
              std::numeric_limits<double>::max());
    EXPECT_EQ(labels, (std::vector<std::uint64_t>{1, 0, 1, 0, 1}));
}

namespace {

// A thick body with a thin limb, one closed surface: a cube of side 2 with
// a bar of 2/3 by 2/3 by 4 on top, in cells of 1/3 split `split` times.
std::unique_ptr<meshtest::InputMesh> bodyWithLimb(std::uint32_t split = 1)
{
    const std::uint32_t s = split;
    const float size = 1.f / 3.f / float(s);
    return seamtest::voxelSurface({6 * s, 6 * s, 18 * s}, {size, size, size}, [s](int x, int y, int z) {
        const int k = int(s);
        return z < 6 * k || (x >= 2 * k && x < 4 * k && y >= 2 * k && y < 4 * k);
    });
}

} // namespace

TEST(ConsistentMeshPartitioning, StartsFromItsDefaultsAndNamesThem)
{
    auto limb = bodyWithLimb();
    OneChart model(*limb);
    seam::ConsistentMeshPartitioning<double, seam::smoothnessTerm::Angle> seamer(model.scene,
                                                                                 *model.manager.chartEngines()[0]);
    std::ostringstream name;
    seamer.writeName(name);
    EXPECT_EQ(name.str(), "ConsistentMeshPartitioning<Attribute{sdf-nb-rays-per-face=128},Attribute{sdf-cone-angle-deg=120},"
                          "Attribute{sdf-std-deviation-window=1},Attribute{sdf-normalization-alpha=4},"
                          "Attribute{sdf-filtering-iterations=2},Attribute{clustering-nb-gaussians=4},"
                          "Attribute{clustering-km-iterations=50},Attribute{clustering-em-iterations=50},"
                          "Attribute{clustering-variance-floor-power=10},Attribute{graph-cut-smoothing=6}>");
    EXPECT_EQ(seamer.classBoolAttributes().size(), 1u);
    EXPECT_EQ(seamer.classFloatAttributes().size(), 3u);
    EXPECT_EQ(seamer.classUintAttributes().size(), 6u);
    EXPECT_TRUE(seamer.setAttribute("clustering-nb-gaussians", 2u));
    EXPECT_FALSE(seamer.setAttribute("clustering-nb-gaussians", 2.f)) << "an unsigned key is not a float one";
}

TEST(ConsistentMeshPartitioning, CutsAThinLimbFromAThickBody)
{
    auto limb = bodyWithLimb();
    OneChart model(*limb);
    mesh::ChartEngine& engine = *model.manager.chartEngines()[0];
    seam::ConsistentMeshPartitioning<double, seam::smoothnessTerm::Angle> seamer(model.scene, engine);
    seamer.setAttribute("clustering-nb-gaussians", 2u);
    seamer.setAttribute("sdf-nb-rays-per-face", 32u);
    mesh::Mesh& chart = model.chart();
    const double area = chart.area();
    EXPECT_EQ(seamer.seamChart(chart), 0);
    ASSERT_GE(engine.nbCharts(), 2u);
    // The limb (four sides of 2/3 by 4 and its lid) comes off whole.
    std::vector<double> areas;
    for (const mesh::Mesh* part : engine.charts())
        areas.push_back(part->area());
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas.front() + areas.back(), area, 1e-3 * area);
    EXPECT_NEAR(areas.front(), 32.0 / 3.0 + 4.0 / 9.0, 1.5);
}

TEST(ConsistentMeshPartitioning, ZeroClustersAndTooFewFacesAreHandled)
{
    auto limb = bodyWithLimb();
    OneChart model(*limb);
    mesh::ChartEngine& engine = *model.manager.chartEngines()[0];
    seam::ConsistentMeshPartitioning<float, seam::smoothnessTerm::AngleAndLength> seamer(model.scene, engine);
    seamer.setAttribute("clustering-nb-gaussians", 0u);
    EXPECT_EQ(seamer.seamChart(model.chart()), -1);
    seamer.setAttribute("clustering-nb-gaussians", 1000u);
    EXPECT_EQ(seamer.seamChart(model.chart()), 0) << "fewer faces than clusters: left as it is";
    EXPECT_EQ(engine.nbCharts(), 1u);
}

TEST(ConsistentMeshPartitioning, CutsThroughTheCInterfaceWithTheCallersSettings)
{
    seamtest::CApiScene defaults(bodyWithLimb());
    EXPECT_EQ(plessa_segmentation_cmp_mesh(defaults.manager, defaults.engine, 1, nullptr), PLESSA_SEGMENTATION_OK);
    EXPECT_GE(defaults.nbCharts(), 2u);

    // One Gaussian: every face in one cluster, nothing to cut.
    seamtest::CApiScene one(bodyWithLimb());
    plessa_segmentation_cmp_parameters parameters{50, 50, 1, 10, 6.f, 120.f, 32, 4.f, 2, 1};
    EXPECT_EQ(plessa_segmentation_cmp_mesh(one.manager, one.engine, 0, &parameters), PLESSA_SEGMENTATION_OK);
    EXPECT_EQ(one.nbCharts(), 1u);

    // The meta seamer partitions by default before its seam search.
    seamtest::CApiScene meta(bodyWithLimb());
    EXPECT_EQ(plessa_segmentation_meta_seamer_mesh(meta.manager, meta.engine, 0, nullptr, nullptr),
              PLESSA_SEGMENTATION_OK);
    EXPECT_GE(meta.nbCharts(), 2u);
}
