#include "paintdata/model/ChannelFormatHelpers.h"

#include <algorithm>
#include <locale>

namespace Zdk::PaintData {

namespace {

struct ColorSpaceKeyword
{
    std::string_view keyword;
    ColorSpaceKind kind;
    DataColorSpace colorSpace;
};

// Searched in this order; the kind comes with the keyword, it is not recomputed.
constexpr ColorSpaceKeyword colorSpaceKeywords[] = {
    {"auto", ColorSpaceKind_Automatic, DataColorSpace_Auto},
    {"linear", ColorSpaceKind_Color, DataColorSpace_Linear},
    {"srgb", ColorSpaceKind_Color, DataColorSpace_sRGB},
    {"data", ColorSpaceKind_Data, DataColorSpace_Passthru},
    {"passthru", ColorSpaceKind_Data, DataColorSpace_Passthru},
    {"snorm", ColorSpaceKind_NormalizedData, DataColorSpace_SNorm},
    {"unorm", ColorSpaceKind_NormalizedData, DataColorSpace_Passthru},
    {"normalxyzright", ColorSpaceKind_NormalMap, DataColorSpace_NormalXYZRight},
    {"normalxyzleft", ColorSpaceKind_NormalMap, DataColorSpace_NormalXYZLeft},
    {"raw", ColorSpaceKind_Data, DataColorSpace_Raw},
};

struct OverrideKeyword
{
    std::string_view keyword;
    DataColorSpaceMainOverride value;
};

constexpr OverrideKeyword overrideKeywords[] = {
    {"raw", DataColorSpaceMainOverride_Raw},
    {"$raw", DataColorSpaceMainOverride_Raw},
    {"$working", DataColorSpaceMainOverride_Working},
    {"$standardsrgb", DataColorSpaceMainOverride_StandardsRGB},
    {"$auto", DataColorSpaceMainOverride_None},
};

bool sameKeyword(std::string_view a, std::string_view b)
{
    const auto& facet = std::use_facet<std::ctype<char>>(std::locale());
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&facet](char x, char y) { return facet.toupper(x) == facet.toupper(y); });
}

} // namespace

int channelFormatBitDepth(DataChannelFormat format)
{
    switch (format) {
    case DataChannelFormat_sRGB8: case DataChannelFormat_L8: case DataChannelFormat_RGB8: return 8;
    case DataChannelFormat_L16: case DataChannelFormat_RGB16: case DataChannelFormat_L16F: case DataChannelFormat_RGB16F:
        return 16;
    case DataChannelFormat_L32F: case DataChannelFormat_RGB32F: return 32;
    default: return 0;
    }
}

bool channelFormatIsColor(DataChannelFormat format)
{
    return format % 2 == 0;
}

bool channelFormatIsFloating(DataChannelFormat format)
{
    return format >= DataChannelFormat_L16F && format <= DataChannelFormat_RGB32F;
}

std::pair<DataColorSpace, ColorSpaceKind> parseColorSpaceKeyword(std::string_view keyword)
{
    for (const ColorSpaceKeyword& row : colorSpaceKeywords) {
        if (sameKeyword(keyword, row.keyword))
            return {row.colorSpace, row.kind};
    }
    return {DataColorSpace_Auto, ColorSpaceKind_Automatic};
}

DataColorSpaceMainOverride parseMainOverrideKeyword(std::string_view keyword)
{
    for (const OverrideKeyword& row : overrideKeywords) {
        if (sameKeyword(keyword, row.keyword))
            return row.value;
    }
    return DataColorSpaceMainOverride_None;
}

ColorSpaceKind colorSpaceKind(DataColorSpace colorSpace)
{
    switch (colorSpace) {
    case DataColorSpace_Auto: return ColorSpaceKind_Automatic;
    case DataColorSpace_Linear: case DataColorSpace_sRGB: return ColorSpaceKind_Color;
    case DataColorSpace_SNorm: return ColorSpaceKind_NormalizedData;
    case DataColorSpace_NormalXYZRight: case DataColorSpace_NormalXYZLeft: return ColorSpaceKind_NormalMap;
    default: return ColorSpaceKind_Data;
    }
}

} // namespace Zdk::PaintData
