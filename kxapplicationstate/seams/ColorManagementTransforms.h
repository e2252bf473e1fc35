#pragma once
// Stand-in for the colour-space decisions of the colour-management service
// (colormanagement/) until that folder lands: the choices between legacy
// colour spaces, override values and colour-space names, the current
// workflow's defaults, and the colour kinds of choices and stacks.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace Zdk {

// Colour kinds: how a value is to be read.
enum ColorKind : int {
    ColorKindUndecided = 0,
    ColorKindColor = 1,
    ColorKindData = 2,
    ColorKindHeight = 3,
    ColorKindNormal = 4,
};

// Values of the legacy colour-space enumeration that choices carry (as the
// paint data's DataColorSpace).
enum ColorSpaceValue : int {
    ColorSpaceUndecided = 0,
    ColorSpaceLinear = 1,
    ColorSpaceSrgb = 2,
    ColorSpacePassthrough = 3,
    ColorSpaceRaw = 7,
};

// A choice the colour engine applies: an enumeration value or a colour-space name.
using ColorSpaceChoice = std::variant<int, QString>;

// The `main` value of a colour-space override (none, raw, working, standard sRGB).
struct MainColorSpace
{
    int value = 0;
    bool operator==(const MainColorSpace&) const = default;
};

// A choice not yet resolved against the workflow: an override's main value,
// a legacy colour-space value or a colour-space name.
using ColorSpaceInput = std::variant<MainColorSpace, int, QString>;

struct InputColorSpace
{
    ColorSpaceInput choice = 0;
    int kind = ColorKindUndecided;
    bool operator==(const InputColorSpace&) const = default;
};

enum class ColorWorkflow : int { Legacy = 0, OpenColorIO = 1, ColorEngine = 2 };

// What the decisions read of the colour-management settings.
struct ColorManagementWorkflowSettings
{
    ColorWorkflow workflow = ColorWorkflow::Legacy;
    QString ocioDataColorSpace;  // non-colour data under OpenColorIO
    QString ocioStandardSrgbColorSpace; // the override's standard sRGB under OpenColorIO
    QString engineColorSpace;    // colour data under the colour engine
    QString engineDataColorSpace;
};

class IColorManagementEngine
{
public:
    virtual ~IColorManagementEngine() = default;
    // The colour space of colour data under OpenColorIO.
    virtual QString currentColorSpaceName() const = 0;
};

// The channels of the material stack whose channels are edited.
struct MaterialStackChannels
{
    struct Channel
    {
        std::uint64_t type = 0;
        bool flaggedColor = false; // for user channels, as the stack defines them
    };
    std::vector<Channel> channels;
};

int colorKindOfChoice(const ColorSpaceInput& choice);
// The kind of one channel-type bit: colour, height, normal, else data.
int channelColorKind(std::uint64_t channelType);
std::uint64_t colorChannelTypesMask();

ColorSpaceChoice defaultColorSpaceChoice(const IColorManagementEngine* engine,
                                         const ColorManagementWorkflowSettings& settings);
ColorSpaceChoice dataColorSpaceChoice(const ColorManagementWorkflowSettings& settings);
// The choice a colour-space override makes, preferring the current workflow's
// name (preference 1) or the legacy value (preference 2).
ColorSpaceInput overrideColorSpaceChoice(const IColorManagementEngine* engine,
                                         const ColorManagementWorkflowSettings& settings, int preference,
                                         int main, int workflowLegacy, const QByteArray& workflowOCIO,
                                         const QByteArray& workflowEngine);
ColorSpaceChoice resolveColorSpaceChoice(const IColorManagementEngine* engine,
                                         const ColorManagementWorkflowSettings& settings,
                                         const InputColorSpace& input);
// The choice a graph input's "colorspace" tag asks for; an empty tag decides nothing.
InputColorSpace colorSpaceChoiceFromTag(const IColorManagementEngine* engine,
                                        const ColorManagementWorkflowSettings& settings, const QString& tag, int mode);
// The kind shared by the given channel types (all of the stack's when none or
// several bits are given); 0 when they differ.
int stackChannelsColorKind(std::uint64_t channelTypes, const MaterialStackChannels& stack);

} // namespace Zdk

namespace Zdk {

class Object;

// Whether a procedural filter asks for colour management of its own; the
// colour service decides it from the filter's graph, which this stand-in
// cannot read, so none does.
bool isColorManagedFilter(const Object& filter);

} // namespace Zdk
