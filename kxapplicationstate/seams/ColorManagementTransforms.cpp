#include "kxapplicationstate/seams/ColorManagementTransforms.h"

#include <bit>

namespace Zdk {

namespace {

constexpr std::uint64_t kColorChannels = 0xa20041000415ull;
constexpr std::uint64_t kHeightChannels = 0x2 | 0x20;
constexpr std::uint64_t kNormalChannels = 0x400000 | 0x100000000000ull;
// User channels 0-7 and 8-15.
constexpr std::uint64_t kUserChannels = 0x3fc000ull | 0xff00000000ull;

} // namespace

int colorKindOfChoice(const ColorSpaceInput& choice)
{
    if (const auto* main = std::get_if<MainColorSpace>(&choice))
        return main->value == 1 ? ColorKindData : ColorKindColor;
    if (const int* legacy = std::get_if<int>(&choice)) {
        switch (*legacy) {
        case 0: return ColorKindUndecided;
        case 1:
        case 2: return ColorKindColor;
        case 4: return ColorKindHeight;
        case 5:
        case 6: return ColorKindNormal;
        default: return ColorKindData;
        }
    }
    return ColorKindColor;
}

int channelColorKind(std::uint64_t channelType)
{
    if (channelType != 0 && (channelType & kColorChannels) == channelType)
        return ColorKindColor;
    if (channelType != 0 && (channelType & kHeightChannels) == channelType)
        return ColorKindHeight;
    if (channelType != 0 && (channelType & kNormalChannels) == channelType)
        return ColorKindNormal;
    return ColorKindData;
}

std::uint64_t colorChannelTypesMask()
{
    return kColorChannels;
}

ColorSpaceChoice defaultColorSpaceChoice(const IColorManagementEngine* engine,
                                         const ColorManagementWorkflowSettings& settings)
{
    switch (settings.workflow) {
    case ColorWorkflow::Legacy: return ColorSpaceLinear;
    case ColorWorkflow::OpenColorIO: return engine ? engine->currentColorSpaceName() : QString();
    case ColorWorkflow::ColorEngine: return settings.engineColorSpace;
    }
    return ColorSpaceRaw;
}

ColorSpaceChoice dataColorSpaceChoice(const ColorManagementWorkflowSettings& settings)
{
    switch (settings.workflow) {
    case ColorWorkflow::Legacy: return ColorSpaceSrgb;
    case ColorWorkflow::OpenColorIO: return settings.ocioDataColorSpace;
    case ColorWorkflow::ColorEngine: return settings.engineDataColorSpace;
    }
    return ColorSpaceRaw;
}

ColorSpaceInput overrideColorSpaceChoice(const IColorManagementEngine*, const ColorManagementWorkflowSettings& settings,
                                         int preference, int main, int workflowLegacy,
                                         const QByteArray& workflowOCIO, const QByteArray& workflowEngine)
{
    if (main != 0)
        return MainColorSpace{main};
    if (preference == 1 && settings.workflow != ColorWorkflow::Legacy) {
        const QByteArray& name = settings.workflow == ColorWorkflow::OpenColorIO ? workflowOCIO : workflowEngine;
        if (name.isEmpty())
            return 0;
        return QString::fromUtf8(name);
    }
    return workflowLegacy;
}

ColorSpaceChoice resolveColorSpaceChoice(const IColorManagementEngine* engine,
                                         const ColorManagementWorkflowSettings& settings,
                                         const InputColorSpace& input)
{
    if (const auto* name = std::get_if<QString>(&input.choice))
        return *name;
    if (const int* legacy = std::get_if<int>(&input.choice))
        return *legacy;
    switch (std::get<MainColorSpace>(input.choice).value) {
    case 2: return defaultColorSpaceChoice(engine, settings);
    case 3:
        switch (settings.workflow) {
        case ColorWorkflow::Legacy: return ColorSpaceSrgb;
        case ColorWorkflow::OpenColorIO: return settings.ocioStandardSrgbColorSpace;
        case ColorWorkflow::ColorEngine: return QString();
        }
        break;
    default: break;
    }
    return ColorSpaceRaw;
}

InputColorSpace colorSpaceChoiceFromTag(const IColorManagementEngine*, const ColorManagementWorkflowSettings&,
                                        const QString& tag, int)
{
    if (tag.isEmpty())
        return {};
    // The names of the override's main values, as graph authors write them.
    static const QString mainNames[] = {QStringLiteral("none"), QStringLiteral("raw"), QStringLiteral("working"),
                                        QStringLiteral("srgb")};
    for (int value = 1; value < 4; ++value) {
        if (tag.compare(mainNames[value], Qt::CaseInsensitive) == 0)
            return {MainColorSpace{value}, value == 1 ? ColorKindData : ColorKindColor};
    }
    return {tag, ColorKindColor};
}

int stackChannelsColorKind(std::uint64_t channelTypes, const MaterialStackChannels& stack)
{
    const auto kindOf = [](const MaterialStackChannels::Channel& channel) {
        if (channel.type & kUserChannels)
            return channel.flaggedColor ? int(ColorKindColor) : int(ColorKindData);
        return channelColorKind(channel.type);
    };
    std::vector<const MaterialStackChannels::Channel*> considered;
    if (std::popcount(channelTypes) == 1) {
        for (const auto& channel : stack.channels) {
            if (channel.type == channelTypes)
                considered.push_back(&channel);
        }
        if (considered.empty()) {
            MaterialStackChannels::Channel alone{channelTypes, false};
            return kindOf(alone);
        }
    } else {
        for (const auto& channel : stack.channels) {
            if (channelTypes == 0 || (channel.type & channelTypes))
                considered.push_back(&channel);
        }
        if (considered.empty()) {
            for (const auto& channel : stack.channels)
                considered.push_back(&channel);
        }
    }
    int kind = -1;
    for (const auto* channel : considered) {
        const int own = kindOf(*channel);
        if (kind != -1 && own != kind)
            return ColorKindUndecided;
        kind = own;
    }
    return kind == -1 ? ColorKindUndecided : kind;
}

} // namespace Zdk

namespace Zdk {

bool isColorManagedFilter(const Object&)
{
    return false;
}

} // namespace Zdk
