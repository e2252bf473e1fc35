#include "resources/brushes/QvBrushFeatures.h"

#include "resources/brushes/gnw/BrushSettings.h"
#include "resources/brushes/gnw/GnwFile.h"

#include <QCoreApplication>

namespace Zdk::QvBrushes {

namespace {

constexpr int kPenTilt = 3;

bool differs(float value)
{
    return value != 0.0f; // true for NaN as well
}

} // namespace

QString tr(const char* text, const char* disambiguation, int count)
{
    return QCoreApplication::translate("QvBrushes", text, disambiguation, count);
}

int unsupportedFeatures(const Gnw::GnwFile& file, std::size_t brushIndex)
{
    Gnw::BrushSettings settings;
    Gnw::convertPreset(file, settings, brushIndex);
    const Gnw::BrushPartSettings& brush = settings.brush;
    const Gnw::BrushTip& tip = brush.tip;
    int features = 0;
    if (tip.kind != 1)
        features |= ProceduralBrushTip;
    if (brush.useTipDynamics) {
        if (brush.angleDynamics.control != 0)
            features |= AngleControl;
        if (brush.roundnessDynamics.control != 0)
            features |= RoundnessControl;
        if (brush.sizeDynamics.control == kPenTilt && brush.tiltScale != 1.0f)
            features |= TiltScale;
        if (brush.brushProjection)
            features |= BrushProjection;
    }
    if (tip.useScatter) {
        if (tip.scatterDynamics.control != 0)
            features |= ScatterControl;
        if (differs(tip.countDynamics.jitter))
            features |= CountJitter;
        if (tip.countDynamics.control != 0)
            features |= CountJitterControl;
    }
    if (settings.useTexture)
        features |= Texture;
    if (settings.useDualBrush)
        features |= DualBrush;
    if (brush.useColorDynamics)
        features |= ColorDynamics;
    if (brush.usePaintDynamics) {
        if (differs(brush.opacityDynamics.jitter) || brush.opacityDynamics.control != 0)
            features |= OpacityJitterControl;
        if (differs(brush.opacityDynamics.minimum))
            features |= MinimumOpacityJitter;
    }
    if (settings.useBrushPose)
        features |= BrushPose;
    if (tip.noise)
        features |= Noise;
    if (settings.wetEdges)
        features |= WetEdges;
    if (settings.repeat)
        features |= BuildUp;
    if (Gnw::toolSmoothing(file, brushIndex) == 0)
        features |= Smoothing;
    const bool tilt =
        (brush.useTipDynamics
         && (brush.sizeDynamics.control == kPenTilt || brush.angleDynamics.control == kPenTilt
             || brush.roundnessDynamics.control == kPenTilt))
        || (tip.useScatter && (tip.scatterDynamics.control == kPenTilt || tip.countDynamics.control == kPenTilt))
        || (settings.useTexture && settings.textureDepthDynamics.control == kPenTilt)
        || (brush.useColorDynamics && brush.colorDynamics.control == kPenTilt)
        || (brush.usePaintDynamics
            && (brush.opacityDynamics.control == kPenTilt || brush.flowDynamics.control == kPenTilt));
    if (tilt)
        features |= PenTilt;
    return features;
}

QString featureGroupName(FeatureGroup group)
{
    switch (group) {
    case ShapeDynamics: return tr("Shape Dynamics");
    case Scattering: return tr("Scattering");
    case Transfert: return tr("Transfert");
    }
    return tr("Unknown Feature Group");
}

QString featureName(Feature feature)
{
    switch (feature) {
    case ProceduralBrushTip: return tr("Procedural Brush Tip");
    case AngleControl: return tr("Angle Control");
    case RoundnessControl: return tr("Roundness Control");
    case TiltScale: return tr("Tilt Scale");
    case BrushProjection: return tr("Brush Projection");
    case ScatterControl: return tr("Control");
    case CountJitter: return tr("Count Jitter");
    case CountJitterControl: return tr("Count Jitter Control");
    case Texture: return tr("Texture");
    case DualBrush: return tr("Dual Brush");
    case ColorDynamics: return tr("Dynamics");
    case OpacityJitterControl: return tr("Opacity Jitter Control");
    case MinimumOpacityJitter: return tr("Minimum Opacity Jitter");
    case Wetness: return tr("Wetness");
    case Mix: return tr("Mix");
    case BrushPose: return tr("Brush Pose");
    case Noise: return tr("Noise");
    case WetEdges: return tr("Wet Edges");
    case BuildUp: return tr("Build-up");
    case Smoothing: return tr("Smoothing");
    case ProtectTexture: return tr("Protect Texture");
    case PenTilt: return tr("Pen Tilt");
    }
    return tr("Unknown Feature");
}

std::optional<FeatureGroup> featureGroup(Feature feature)
{
    switch (feature) {
    case AngleControl:
    case RoundnessControl:
    case TiltScale:
    case BrushProjection:
        return ShapeDynamics;
    case ScatterControl:
    case CountJitter:
    case CountJitterControl:
        return Scattering;
    case OpacityJitterControl:
    case MinimumOpacityJitter:
    case Wetness:
    case Mix:
        return Transfert;
    default:
        return std::nullopt;
    }
}

QString featureText(Feature feature)
{
    if (const std::optional<FeatureGroup> group = featureGroup(feature))
        return QStringLiteral("%1: %2").arg(featureGroupName(*group), featureName(feature));
    return featureName(feature);
}

} // namespace Zdk::QvBrushes
