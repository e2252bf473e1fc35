#pragma once
// The settings of an image-editor brush that painting cannot reproduce, as
// feature flags: brushes are left out of a brush file by them, and their
// tooltips name them.
#include <QString>

#include <cstddef>
#include <optional>

namespace Zdk {

namespace Gnw {
struct GnwFile;
}

namespace QvBrushes {

enum FeatureGroup : int { ShapeDynamics = 0, Scattering = 1, Transfert = 2 };

enum Feature : int {
    ProceduralBrushTip = 0x1,
    AngleControl = 0x2,
    RoundnessControl = 0x4,
    TiltScale = 0x8,
    BrushProjection = 0x10,
    ScatterControl = 0x20,
    CountJitter = 0x40,
    CountJitterControl = 0x80,
    Texture = 0x100,
    DualBrush = 0x200,
    ColorDynamics = 0x400,
    OpacityJitterControl = 0x800,
    MinimumOpacityJitter = 0x1000,
    Wetness = 0x2000,
    Mix = 0x4000,
    BrushPose = 0x8000,
    Noise = 0x10000,
    WetEdges = 0x20000,
    BuildUp = 0x40000,
    Smoothing = 0x80000,
    ProtectTexture = 0x100000,
    PenTilt = 0x200000,
};

// The features of the brush at that index of a parsed brush file.
int unsupportedFeatures(const Gnw::GnwFile& file, std::size_t brushIndex);

QString tr(const char* text, const char* disambiguation = nullptr, int count = -1);
QString featureGroupName(FeatureGroup group);
QString featureName(Feature feature);
std::optional<FeatureGroup> featureGroup(Feature feature);
// "Group: Feature", or the feature alone when it has no group.
QString featureText(Feature feature);

} // namespace QvBrushes
} // namespace Zdk
