#pragma once

#include "uvsdk/config/Attribute.h"

// Declares an attribute traits class: value type, key and label.
#define PLESSA_ATTRIBUTE_TRAITS(Name, Type, Key, Label)        \
    struct Name                                                \
    {                                                          \
        using ValueType = Type;                                \
        static constexpr const char* key() { return Key; }     \
        static constexpr const char* label() { return Label; } \
    }

// Every attribute of the library, in one place. The owning algorithm classes
// give the defaults when they construct their attribute members.
namespace pack {
PLESSA_ATTRIBUTE_TRAITS(PaddingRatioTraits, float, "padding-ratio", "Padding Ratio");
PLESSA_ATTRIBUTE_TRAITS(NbRotationsPerIslandTraits, unsigned, "nb-of-rotations", "Number of Rotations per Island");
PLESSA_ATTRIBUTE_TRAITS(DecimationThresholdRatioTraits, float, "decimation-threshold-ratio", "Decimation Threshold Ratio");
PLESSA_ATTRIBUTE_TRAITS(GeneticNbIterationsTraits, unsigned, "genetic-nb-of-iterations", "Genetic Number of Iterations");
PLESSA_ATTRIBUTE_TRAITS(LargeIslandsRatioTraits, float, "large-islands-ratio", "Large Islands Ratio");
PLESSA_ATTRIBUTE_TRAITS(RasterMaxScaleTraits, unsigned, "raster-max-scale", "Raster Max Scale");
PLESSA_ATTRIBUTE_TRAITS(RasterMinResolutionTraits, unsigned, "raster-min-resolution", "Raster Min Resolution");
PLESSA_ATTRIBUTE_TRAITS(MaxNumberOfUVTilesTraits, unsigned, "max-number-of-uv-tiles", "Max Number of UV Tiles");
PLESSA_ATTRIBUTE_TRAITS(EnablePostProcessStepTraits, bool, "enable-post-process-step", "Enable Post-process Step");
// Shares its key with the one above on purpose: a hybrid partitioner carries
// this one while its multi-bin packer carries the other.
PLESSA_ATTRIBUTE_TRAITS(EnableBaseTilesShareSubtileIndicesTraits, bool, "enable-post-process-step", "Enable Post-process Step");
PLESSA_ATTRIBUTE_TRAITS(TargetMinIslandScaleFactorTraits, float, "target-min-island-scale-factor", "Target Min Island Scale Factor");
PLESSA_ATTRIBUTE_TRAITS(EnableScalingDownIndividualIslandsTraits, bool, "enable-scaling-down-individual-islands", "Enable Scaling Down Individual Islands");
} // namespace pack

namespace seam {
PLESSA_ATTRIBUTE_TRAITS(SdfNbRaysPerFaceTraits, unsigned, "sdf-nb-rays-per-face", "SDF Nb Rays Per Face");
PLESSA_ATTRIBUTE_TRAITS(SdfConeAngleDegTraits, float, "sdf-cone-angle-deg", "SDF Cone Angle (Degree)");
PLESSA_ATTRIBUTE_TRAITS(SdfStandardDeviationWindowTraits, bool, "sdf-std-deviation-window", "SDF Standard Deviation Window");
PLESSA_ATTRIBUTE_TRAITS(SdfNormalizationAlphaTraits, float, "sdf-normalization-alpha", "SDF Normalization Alpha");
PLESSA_ATTRIBUTE_TRAITS(SdfFilteringIterationsTraits, unsigned, "sdf-filtering-iterations", "SDF Filtering Iterations");
PLESSA_ATTRIBUTE_TRAITS(ClusteringNbGaussiansTraits, unsigned, "clustering-nb-gaussians", "Clustering Nb Gaussians");
PLESSA_ATTRIBUTE_TRAITS(ClusteringKMIterationsTraits, unsigned, "clustering-km-iterations", "Clustering KM Iterations");
PLESSA_ATTRIBUTE_TRAITS(ClusteringEMIterationsTraits, unsigned, "clustering-em-iterations", "Clustering EM Iterations");
PLESSA_ATTRIBUTE_TRAITS(ClusteringVarianceFloorPowerTraits, unsigned, "clustering-variance-floor-power", "Clustering Variance Floor Power (10^-x)");
PLESSA_ATTRIBUTE_TRAITS(GraphCutSmoothingTraits, float, "graph-cut-smoothing", "Graph Cut Smoothing");
PLESSA_ATTRIBUTE_TRAITS(PartitionChartTraits, bool, "partition-chart", "Partition chart");
PLESSA_ATTRIBUTE_TRAITS(CutElongatedIslandsTraits, bool, "cut-elongated", "Cut elongated");
PLESSA_ATTRIBUTE_TRAITS(DistortionNeighborsRadiusTraits, unsigned, "distortion-neighbors-radius", "Distortion Neighbors Radius");
PLESSA_ATTRIBUTE_TRAITS(MaximumTerminalVerticesCountTraits, unsigned, "maximum-terminal-vertices-count", "Maximum Terminal Vertices Count");
PLESSA_ATTRIBUTE_TRAITS(ReducedDistortionTraits, float, "reduced-distortion", "Reduced Distortion");
PLESSA_ATTRIBUTE_TRAITS(ClusterPercentileTraits, float, "cluster-percentile", "Cluster percentile");
namespace elongated_island {
PLESSA_ATTRIBUTE_TRAITS(ElongationThresholdTraits, float, "elongation-ratio-threshold", "Elongation ratio threshold");
PLESSA_ATTRIBUTE_TRAITS(ChunksElongationTraits, float, "chunks-elongation-ratio", "Chunk's elongation ratio");
} // namespace elongated_island
} // namespace seam

namespace parameterize {
namespace arap {
PLESSA_ATTRIBUTE_TRAITS(LambdaTraits, float, "hybrid-mode-lambda", "Lambda");
PLESSA_ATTRIBUTE_TRAITS(MaxNbIterationsTraits, unsigned, "iterations-cap", "Max Number of Iterations");
} // namespace arap
namespace nlm {
PLESSA_ATTRIBUTE_TRAITS(BCQNConvergenceEpsilonTraits, float, "bcqn-convergence-epsilon", "BCQN Convergence Epsilon");
PLESSA_ATTRIBUTE_TRAITS(BorderThicknessRatioTraits, float, "border-thickness-ratio", "Border Thickness Ratio");
PLESSA_ATTRIBUTE_TRAITS(BorderThicknessRatioRelativeModeTraits, bool, "border-thickness-ratio-relative", "Border Thickness Ratio Relative");
} // namespace nlm
} // namespace parameterize

namespace utilities::numopt {
PLESSA_ATTRIBUTE_TRAITS(NLSConvergenceThresholdTraits, float, "convergence-threshold", "Convergence Threshold (epsilon)");
PLESSA_ATTRIBUTE_TRAITS(NLSMaxNbIterationsTraits, unsigned, "max-nb-iterations", "Max Nb of Iterations");
} // namespace utilities::numopt
