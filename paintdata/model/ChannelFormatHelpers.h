#pragma once
// What scripts and exporters ask of a channel format, and the colour-space
// keywords of material and image descriptions as enumeration values.

#include "paintdata/DataChannelTypes.h"
#include "paintdata/DataColors.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace Zdk::PaintData {

// What a colour space is used for.
enum ColorSpaceKind : std::int32_t
{
    ColorSpaceKind_Automatic = 0,
    ColorSpaceKind_Color = 1,
    ColorSpaceKind_Data = 2,
    ColorSpaceKind_NormalizedData = 3,
    ColorSpaceKind_NormalMap = 4,
};

// Bits per component; 0 outside the known formats.
int channelFormatBitDepth(DataChannelFormat format);
// Three-component formats and sRGB8 (the even values).
bool channelFormatIsColor(DataChannelFormat format);
bool channelFormatIsFloating(DataChannelFormat format);

// Case-insensitive; (Auto, automatic) when the keyword is unknown.
std::pair<DataColorSpace, ColorSpaceKind> parseColorSpaceKeyword(std::string_view keyword);
// Case-insensitive; None when the keyword is unknown.
DataColorSpaceMainOverride parseMainOverrideKeyword(std::string_view keyword);
ColorSpaceKind colorSpaceKind(DataColorSpace colorSpace);

} // namespace Zdk::PaintData
