#pragma once
// One brush preset of a brush file as a flat record of settings, units
// normalised (percentages to fractions, degrees to turns), with the tool
// options the import reads and the blend modes it speaks.
#include "resources/brushes/gnw/BrushSamples.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Zdk::Gnw {

struct DescriptorItem;
struct GnwFile;

enum class BlendMode : int {
    Normal, Darken, Multiply, Lighten, Screen, Overlay, SoftLight, Difference, Luminosity, Color, Subtract,
    ColorDodge, LinearDodge, ColorBurn, LinearBurn, HardMix, LinearHeight, Height, Erase, Behind, DarkerColor,
    LighterColor, HardLight, VividLight, LinearLight, PinLight, Exclusion, Divide, Hue, Saturation, Dissolve,
    PassThrough, CrossfadeWhite, Pigment, MinMul, MarchingAnts,
};
const char* blendModeName(BlendMode mode);
// Translates an "enum" item's value; anything else gives multiply.
BlendMode blendModeFromName(const DescriptorItem& item);

// One control of a dynamic property; `control` 0 is off, 2 pen pressure, 3
// pen tilt, 4 (the file's 5) stroke direction.
struct DynamicsSettings
{
    std::int32_t control = 0;
    std::int32_t fadeSteps = 25;
    float jitter = 0;
    float minimum = 0;
    std::array<bool, 3> flags{};
};

struct BrushTip
{
    std::int32_t kind = 0; // 0 computed, 1 sampled, 2 to 4 other tips
    std::shared_ptr<MemoryTextureProvider> texture;
    std::int32_t sampleIndex = -1;
    float sampleWidth = 0;
    float sampleHeight = 0;
    float diameter = 10;
    bool useBrushSize = true;
    float angle = 0; // turns
    float roundness = 1;
    bool flipX = false;
    bool flipY = false;
    float spacing = 1;
    bool useScatter = false;
    DynamicsSettings scatterDynamics{0, 25, 0, 0, {false, true, true}};
    bool bothAxes = false;
    std::int32_t count = 1;
    DynamicsSettings countDynamics{0, 25, 0, 0, {true, false, true}};
    bool noise = false;
    float hardness = 1;
};

struct BrushPartSettings
{
    BrushTip tip;
    float unused = 1;
    bool useTipDynamics = false;
    DynamicsSettings sizeDynamics{0, 25, 0, 0, {true, false, true}};
    float tiltScale = 1;
    DynamicsSettings angleDynamics{0, 25, 0, 0, {false, true, false}};
    DynamicsSettings roundnessDynamics{0, 25, 0, 0, {false, true, true}};
    bool presetFlipX = false;
    bool presetFlipY = false;
    bool brushProjection = false;
    bool usePaintDynamics = false;
    DynamicsSettings flowDynamics{0, 25, 0, 0, {true, true, true}};
    DynamicsSettings opacityDynamics{0, 25, 0, 0, {true, true, true}};
    bool useColorDynamics = false;
    bool colorDynamicsPerTip = true;
    DynamicsSettings colorDynamics{0, 25, 0, 0, {true, false, true}};
    float hueJitter = 0;
    float saturationJitter = 0;
    float brightnessJitter = 0;
    float purity = 1;
};

struct BrushSettings
{
    BrushPartSettings brush;
    bool useDualBrush = false;
    BrushPartSettings dualBrush = dualDefaults();
    BlendMode dualBlendMode = BlendMode::Multiply;
    bool useTexture = false;
    std::shared_ptr<MemoryTextureProvider> textureProvider;
    std::int32_t patternIndex = -1;
    float patternWidth = 0;
    float patternHeight = 0;
    bool invertTexture = false;
    float textureScale = 1;
    float textureBrightness = 0;
    float textureContrast = 0;
    float textureDepth = 1;
    DynamicsSettings textureDepthDynamics{0, 25, 0, 0, {true, false, true}};
    bool textureEachTip = false;
    BlendMode textureBlendMode = BlendMode::Multiply;
    bool wetEdges = false;
    bool repeat = false;
    bool useBrushPose = false;
    float poseTiltX = 0;
    bool overridePoseTiltX = false;
    float poseTiltY = 0;
    bool overridePoseTiltY = false;
    float poseAngle = 0;
    bool overridePoseAngle = false;
    float posePressure = 1;
    bool overridePosePressure = false;

private:
    static BrushPartSettings dualDefaults()
    {
        BrushPartSettings dual;
        dual.useTipDynamics = true;
        dual.angleDynamics.jitter = 1;
        return dual;
    }
};

// Fills the record from the preset at the index; nothing without presets.
void convertPreset(const GnwFile& file, BrushSettings& settings, std::size_t presetIndex);
// The tool options as percentages; 100 when the preset has none.
std::int32_t toolFlow(const GnwFile& file, std::size_t presetIndex);
std::int32_t toolOpacity(const GnwFile& file, std::size_t presetIndex);
std::int32_t toolSmoothing(const GnwFile& file, std::size_t presetIndex);
BlendMode toolBlendMode(const GnwFile& file, std::size_t presetIndex);
// The foreground colour on the 0 to 255 scale; false when the preset has none.
bool foregroundColor(const GnwFile& file, std::size_t presetIndex, std::array<float, 3>& colour);

} // namespace Zdk::Gnw
