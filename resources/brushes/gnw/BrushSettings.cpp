#include "resources/brushes/gnw/BrushSettings.h"

#include "resources/brushes/gnw/Descriptor.h"
#include "resources/brushes/gnw/GnwFile.h"
#include "zdkqt/ColorMath.h"

#include <cmath>
#include <map>
#include <numbers>

namespace Zdk::Gnw {

namespace {

const char* const kBlendModeNames[] = {
    "normal",       "darken",     "multiply",     "lighten",     "screen",     "overlay",     "softlight",
    "difference",   "luminosity", "color",        "subtract",    "colordodge", "lineardodge", "colorburn",
    "linearburn",   "hardmix",    "linearheight", "height",      "erase",      "behind",      "darkercolor",
    "lightercolor", "hardlight",  "vividlight",   "linearlight", "pinlight",   "exclusion",   "divide",
    "hue",          "saturation", "dissolve",     "passthrough", "crossfadewhite", "pigment", "minmul",
    "marchingAnts",
};

float fraction(const DescriptorItem& item)
{
    return float(item.number() / 100.0);
}

void convertDynamics(const DescriptorItem& object, DynamicsSettings& dynamics)
{
    static const std::map<int, int> controls{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {5, 4}, {6, 5}};
    for (const DescriptorItem& child : object.children) {
        if (child.key == "brushVariantType") {
            const auto found = controls.find(child.integer());
            if (found != controls.end())
                dynamics.control = found->second;
        } else if (child.key == "fadeSteps") {
            dynamics.fadeSteps = child.integer();
        } else if (child.key == "jitter") {
            dynamics.jitter = fraction(child);
        } else if (child.key == "minimum") {
            dynamics.minimum = fraction(child);
        }
    }
}

// The sample or pattern that an identifier names; the last one when several do.
template<class Image>
int findByIdentifier(const std::vector<Image>& images, const std::string& identifier)
{
    int found = -1;
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[i].identifier == identifier)
            found = int(i);
    }
    return found;
}

void convertTip(const GnwFile& file, const DescriptorItem& brush, BrushTip& tip)
{
    if (brush.classId == "computedBrush")
        tip.kind = 0;
    else if (brush.classId == "sampledBrush")
        tip.kind = 1;
    else if (brush.classId == "dBrush")
        tip.kind = 2;
    else if (brush.classId == "dTips" && !brush.children.empty() && brush.children.front().key == "dtipsType")
        tip.kind = brush.children.front().integer() == 1 ? 4 : 3;
    for (const DescriptorItem& child : brush.children) {
        if (child.key == "diameter")
            tip.diameter = float(child.number());
        else if (child.key == "angle")
            tip.angle = float(child.number() / 360.0);
        else if (child.key == "roundness")
            tip.roundness = fraction(child);
        else if (child.key == "spacing")
            tip.spacing = fraction(child);
        else if (child.key == "flipX")
            tip.flipX = child.flag();
        else if (child.key == "flipY")
            tip.flipY = child.flag();
        else if (child.key == "hardness")
            tip.hardness = fraction(child);
        else if (child.key == "dtipsType" && child.integer() == 1)
            tip.kind = 4;
        else if (child.key == "sampledData" && !child.text().empty()) {
            const int index = findByIdentifier(file.samples, child.text());
            if (index >= 0) {
                const BrushSample& sample = file.samples[std::size_t(index)];
                tip.sampleIndex = index;
                tip.sampleWidth = float(sample.width());
                tip.sampleHeight = float(sample.height());
                if (file.loadPixelData)
                    tip.texture = makeTextureProvider(sample, true);
            }
        }
    }
}

// The keys a brush part shares with the tip: scattering and count.
bool convertScatter(const DescriptorItem& child, BrushTip& tip)
{
    if (child.key == "useScatter")
        tip.useScatter = child.flag();
    else if (child.key == "count")
        tip.count = std::int32_t(child.number());
    else if (child.key == "bothAxes")
        tip.bothAxes = child.flag();
    else if (child.key == "countDynamics")
        convertDynamics(child, tip.countDynamics);
    else if (child.key == "scatterDynamics")
        convertDynamics(child, tip.scatterDynamics);
    else
        return false;
    return true;
}

// Converts the dynamics and puts back the minimum the field held, which
// comes from its own key whatever the order of the file.
void convertKeepingMinimum(const DescriptorItem& child, DynamicsSettings& dynamics)
{
    const float minimum = dynamics.minimum;
    convertDynamics(child, dynamics);
    dynamics.minimum = minimum;
}

std::int32_t toolValue(const GnwFile& file, std::size_t presetIndex, const char* key)
{
    DescriptorItem value;
    return findPresetValue(file, key, presetIndex, value) ? value.integer() : 100;
}

} // namespace

const char* blendModeName(BlendMode mode)
{
    return kBlendModeNames[int(mode)];
}

BlendMode blendModeFromName(const DescriptorItem& item)
{
    static const std::map<std::string, BlendMode> modes{
        {"normal", BlendMode::Normal},        {"clear", BlendMode::Erase},
        {"darken", BlendMode::Darken},        {"multiply", BlendMode::Multiply},
        {"lighten", BlendMode::Lighten},      {"screen", BlendMode::Screen},
        {"overlay", BlendMode::Overlay},      {"softLight", BlendMode::SoftLight},
        {"difference", BlendMode::Difference}, {"luminosity", BlendMode::Luminosity},
        {"Clr ", BlendMode::Color},           {"pigment", BlendMode::Pigment},
        {"dissolve", BlendMode::Dissolve},    {"behind", BlendMode::Behind},
        {"colorBurn", BlendMode::ColorBurn},  {"linearBurn", BlendMode::LinearBurn},
        {"darkerColor", BlendMode::DarkerColor}, {"colorDodge", BlendMode::ColorDodge},
        {"linearDodge", BlendMode::LinearDodge}, {"lighterColor", BlendMode::LighterColor},
        {"hardLight", BlendMode::HardLight},  {"vividLight", BlendMode::VividLight},
        {"linearLight", BlendMode::LinearLight}, {"pinLight", BlendMode::PinLight},
        {"hardMix", BlendMode::HardMix},      {"exclusion", BlendMode::Exclusion},
        {"blendSubtraction", BlendMode::Subtract}, {"subtract", BlendMode::Subtract},
        {"blendDivide", BlendMode::Divide},   {"hue", BlendMode::Hue},
        {"saturation", BlendMode::Saturation}, {"linearHeight", BlendMode::LinearHeight},
        {"height", BlendMode::Height},        {"Blah", BlendMode::Height},
    };
    if (item.type != Type::Enum)
        return BlendMode::Multiply;
    const auto found = modes.find(item.text());
    return found != modes.end() ? found->second : BlendMode::Multiply;
}

void convertPreset(const GnwFile& file, BrushSettings& settings, std::size_t presetIndex)
{
    const auto* presets = file.presets();
    if (!presets || presetIndex >= presets->size())
        return;
    BrushPartSettings& brush = settings.brush;
    bool interpreted = true;
    for (const DescriptorItem& child : (*presets)[presetIndex].children) {
        const std::string& key = child.key;
        if (key == "brush")
            convertTip(file, child, brush.tip);
        else if (convertScatter(child, brush.tip))
            continue;
        else if (key == "noise")
            brush.tip.noise = child.flag();
        else if (key == "useBrushSize")
            brush.tip.useBrushSize = child.flag();
        else if (key == "useTipDynamics")
            brush.useTipDynamics = child.flag();
        else if (key == "sizeVariant")
            convertKeepingMinimum(child, brush.sizeDynamics);
        else if (key == "minimumDiameter")
            brush.sizeDynamics.minimum = fraction(child);
        else if (key == "tiltScale")
            brush.tiltScale = fraction(child);
        else if (key == "angleDynamics")
            convertDynamics(child, brush.angleDynamics);
        else if (key == "roundnessDynamics")
            convertKeepingMinimum(child, brush.roundnessDynamics);
        else if (key == "minimumRoundness")
            brush.roundnessDynamics.minimum = fraction(child);
        else if (key == "flipX")
            brush.presetFlipX = child.flag();
        else if (key == "flipY")
            brush.presetFlipY = child.flag();
        else if (key == "brushProjection")
            brush.brushProjection = child.flag();
        else if (key == "usePaintDynamics")
            brush.usePaintDynamics = child.flag();
        else if (key == "flowVariant")
            convertDynamics(child, brush.flowDynamics);
        else if (key == "opacityVariant")
            convertDynamics(child, brush.opacityDynamics);
        else if (key == "useColorDynamics")
            brush.useColorDynamics = child.flag();
        else if (key == "colorDynamicsPerTip")
            brush.colorDynamicsPerTip = child.flag();
        else if (key == "colorVariant")
            convertDynamics(child, brush.colorDynamics);
        else if (key == "hue")
            brush.hueJitter = fraction(child);
        else if (key == "saturation")
            brush.saturationJitter = fraction(child);
        else if (key == "brightness")
            brush.brightnessJitter = fraction(child);
        else if (key == "purity")
            brush.purity = fraction(child);
        else if (key == "useTexture")
            settings.useTexture = child.flag();
        else if (key == "invertTexture")
            settings.invertTexture = child.flag();
        else if (key == "textureScale")
            settings.textureScale = fraction(child);
        else if (key == "textureBrightness")
            settings.textureBrightness = float(child.integer()) / 255.0f;
        else if (key == "textureContrast")
            settings.textureContrast = float(child.integer()) / 100.0f;
        else if (key == "textureDepth")
            settings.textureDepth = fraction(child);
        else if (key == "textureDepthDynamics")
            convertKeepingMinimum(child, settings.textureDepthDynamics);
        else if (key == "minimumDepth")
            settings.textureDepthDynamics.minimum = fraction(child);
        else if (key == "textureCoverage")
            settings.textureEachTip = child.flag();
        else if (key == "textureBlendMode")
            settings.textureBlendMode = blendModeFromName(child);
        else if (key == "wetEdges")
            settings.wetEdges = child.flag();
        else if (key == "repeat")
            settings.repeat = child.flag();
        else if (key == "useBrushPose")
            settings.useBrushPose = child.flag();
        else if (key == "brushPoseTiltX")
            settings.poseTiltX = float(child.integer()) / 100.0f;
        else if (key == "overridePoseTiltX")
            settings.overridePoseTiltX = child.flag();
        else if (key == "brushPoseTiltY")
            settings.poseTiltY = float(child.integer()) / 100.0f;
        else if (key == "overridePoseTiltY")
            settings.overridePoseTiltY = child.flag();
        else if (key == "brushPoseAngle")
            settings.poseAngle = float(double(child.integer()) * std::numbers::pi / 180.0);
        else if (key == "overridePoseAngle")
            settings.overridePoseAngle = child.flag();
        else if (key == "brushPosePressure")
            settings.posePressure = fraction(child);
        else if (key == "overridePosePressure")
            settings.overridePosePressure = child.flag();
        else if (key == "interpretation")
            interpreted = false;
        else if (key == "texture") {
            std::string identifier;
            for (const DescriptorItem& part : child.children) {
                if (part.key == "identifier")
                    identifier = part.text();
            }
            const int index = identifier.empty() ? -1 : findByIdentifier(file.patterns, identifier);
            if (index >= 0) {
                const BrushPattern& pattern = file.patterns[std::size_t(index)];
                settings.patternIndex = index;
                settings.patternWidth = float(pattern.width());
                settings.patternHeight = float(pattern.height());
                if (file.loadPixelData)
                    settings.textureProvider = makeTextureProvider(pattern, false);
            }
        } else if (key == "dualBrush") {
            BrushPartSettings& dual = settings.dualBrush;
            for (const DescriptorItem& part : child.children) {
                if (part.key == "useDualBrush") {
                    settings.useDualBrush = part.flag();
                } else if (part.key == "brush") {
                    convertTip(file, part, dual.tip);
                    if (dual.tip.kind != 0)
                        dual.tip.roundness = 1;
                } else if (part.key == "flip") {
                    dual.presetFlipX = dual.presetFlipY = part.flag();
                } else if (part.key == "blendMode") {
                    settings.dualBlendMode = blendModeFromName(part);
                } else {
                    convertScatter(part, dual.tip);
                }
            }
        }
    }
    if (!interpreted)
        return;
    DynamicsSettings& depth = settings.textureDepthDynamics;
    if (!settings.textureEachTip) {
        depth.minimum = 0;
        return;
    }
    if (depth.minimum > settings.textureDepth)
        std::swap(depth.minimum, settings.textureDepth);
    depth.minimum = settings.textureDepth == 0 ? 0 : depth.minimum / settings.textureDepth;
}

std::int32_t toolFlow(const GnwFile& file, std::size_t presetIndex)
{
    return toolValue(file, presetIndex, "flow");
}

std::int32_t toolOpacity(const GnwFile& file, std::size_t presetIndex)
{
    return toolValue(file, presetIndex, "opacity");
}

std::int32_t toolSmoothing(const GnwFile& file, std::size_t presetIndex)
{
    return toolValue(file, presetIndex, "smoothing");
}

BlendMode toolBlendMode(const GnwFile& file, std::size_t presetIndex)
{
    DescriptorItem value;
    return findPresetValue(file, "mode", presetIndex, value) ? blendModeFromName(value) : BlendMode::Normal;
}

bool foregroundColor(const GnwFile& file, std::size_t presetIndex, std::array<float, 3>& colour)
{
    DescriptorItem value;
    if (!findPresetValue(file, "foregroundColor", presetIndex, value))
        return false;
    if (value.classId == "rgbColor") {
        if (const auto* red = value.child("red"))
            colour[0] = float(red->number());
        if (const auto* green = value.child("green"))
            colour[1] = float(green->number());
        if (const auto* blue = value.child("blue"))
            colour[2] = float(blue->number());
        return true;
    }
    if (value.classId == "hsbColor") {
        const auto component = [&value](const char* key, double scale) {
            const DescriptorItem* item = value.child(key);
            return item ? float(item->number() / scale) : 0.0f;
        };
        const Eigen::Vector3f rgb =
            hsvToRgb({component("hue", 360), component("saturation", 100), component("brightness", 100)});
        colour = {rgb.x() * 255, rgb.y() * 255, rgb.z() * 255};
        return true;
    }
    return false;
}

} // namespace Zdk::Gnw
