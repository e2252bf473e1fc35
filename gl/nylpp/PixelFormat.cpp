#include "gl/nylpp/PixelFormat.h"

#include <array>

namespace Zdk::NYLpp {

namespace {

using T = ComponentType;

struct Row {
    PixelFormat id;
    PixelLayout layout;
};

// Every id not listed has the zero layout.
constexpr Row rows[] = {
    {6, {T::UNorm, 1, 1}},  {7, {T::UNorm, 1, 1}},  {8, {T::SNorm, 1, 1}},  {9, {T::UInt, 1, 1}},
    {10, {T::SInt, 1, 1}},  {11, {T::Srgb, 1, 1}},  {32, {T::UNorm, 1, 2}}, {33, {T::SNorm, 1, 2}},
    {34, {T::UNorm, 1, 2}}, {35, {T::SNorm, 1, 2}}, {36, {T::UInt, 1, 2}},  {37, {T::SInt, 1, 2}},
    {38, {T::Srgb, 1, 2}},  {45, {T::UNorm, 1, 3}}, {46, {T::SNorm, 1, 3}}, {47, {T::UInt, 1, 3}},
    {48, {T::SInt, 1, 3}},  {49, {T::Srgb, 1, 3}},  {50, {T::UNorm, 1, 3}}, {51, {T::SNorm, 1, 3}},
    {52, {T::UInt, 1, 3}},  {53, {T::SInt, 1, 3}},  {54, {T::Srgb, 1, 3}},  {55, {T::UNorm, 1, 4}},
    {56, {T::SNorm, 1, 4}}, {57, {T::UInt, 1, 4}},  {58, {T::SInt, 1, 4}},  {59, {T::Srgb, 1, 4}},
    {60, {T::UNorm, 1, 4}}, {61, {T::SNorm, 1, 4}}, {62, {T::UInt, 1, 4}},  {63, {T::SInt, 1, 4}},
    {64, {T::Srgb, 1, 4}},  {65, {T::UNorm, 1, 4}}, {66, {T::UNorm, 1, 4}},
    {39, {T::UNorm, 2, 1}}, {40, {T::SNorm, 2, 1}}, {41, {T::UInt, 2, 1}},  {42, {T::SInt, 2, 1}},
    {43, {T::Float, 2, 1}}, {67, {T::UNorm, 2, 2}}, {68, {T::UNorm, 2, 2}}, {69, {T::SNorm, 2, 2}},
    {70, {T::SNorm, 2, 2}}, {71, {T::UInt, 2, 2}},  {72, {T::SInt, 2, 2}},  {73, {T::Float, 2, 2}},
    {96, {T::UNorm, 2, 3}}, {97, {T::SNorm, 2, 3}}, {98, {T::UInt, 2, 3}},  {99, {T::SInt, 2, 3}},
    {100, {T::Float, 2, 3}}, {102, {T::UNorm, 2, 4}}, {103, {T::SNorm, 2, 4}}, {104, {T::UInt, 2, 4}},
    {105, {T::SInt, 2, 4}}, {106, {T::Float, 2, 4}}, {107, {T::UNorm, 2, 4}},
    {75, {T::UInt, 4, 1}},  {76, {T::SInt, 4, 1}},  {77, {T::Float, 4, 1}}, {95, {T::UNorm, 4, 1}},
    {108, {T::UInt, 4, 2}}, {109, {T::SInt, 4, 2}}, {110, {T::Float, 4, 2}}, {111, {T::UInt, 4, 3}},
    {112, {T::SInt, 4, 3}}, {113, {T::Float, 4, 3}}, {114, {T::UInt, 4, 4}}, {115, {T::SInt, 4, 4}},
    {116, {T::Float, 4, 4}},
    {129, {T::Depth, 2, 1}}, {130, {T::Depth, 3, 1}}, {131, {T::Depth, 4, 1}},
    {133, {T::Depth, 2, 1}}, {134, {T::Depth, 3, 1}}, {135, {T::Depth, 4, 1}},
};

constexpr std::array<PixelLayout, 136> makeTable()
{
    std::array<PixelLayout, 136> table{};
    for (const Row& row : rows)
        table[row.id] = row.layout;
    return table;
}

constexpr std::array<PixelLayout, 136> table = makeTable();

// [type][size - 1][count - 1] → canonical id.
constexpr PixelFormat lookup[7][4][4] = {
    {{7, 32, 45, 55}, {39, 67, 96, 102}, {0, 0, 0, 0}, {0, 0, 0, 0}},         // UNorm
    {{8, 33, 46, 56}, {40, 69, 97, 103}, {0, 0, 0, 0}, {0, 0, 0, 0}},         // SNorm
    {{0, 0, 0, 0}, {43, 73, 100, 106}, {0, 0, 0, 0}, {77, 110, 113, 116}},    // Float
    {{10, 37, 48, 58}, {42, 72, 99, 105}, {0, 0, 0, 0}, {76, 109, 112, 115}}, // SInt
    {{9, 36, 47, 57}, {41, 71, 98, 104}, {0, 0, 0, 0}, {75, 108, 111, 114}},  // UInt
    {{0, 0, 0, 0}, {129, 0, 0, 0}, {130, 0, 0, 0}, {131, 0, 0, 0}},           // Depth
    {{11, 38, 49, 59}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},             // Srgb
};

} // namespace

PixelLayout pixelFormatInfo(PixelFormat format)
{
    return format < table.size() ? table[format] : table[0];
}

PixelFormat pixelFormatFromLayout(PixelLayout layout)
{
    const auto type = static_cast<std::uint8_t>(layout.componentType);
    if (type > 6)
        return 0;
    return lookup[type][std::uint8_t(layout.componentSize - 1) % 4][std::uint8_t(layout.componentCount - 1) % 4];
}

GlFormatInfo glFormatOfLayout(PixelLayout layout)
{
    GlFormatInfo info;
    const T t = layout.componentType;
    if (t == T::Float || t == T::Depth) {
        info.type = layout.componentSize == 2 ? GL_HALF_FLOAT : GL_FLOAT;
    } else {
        const bool s = t == T::SInt;
        switch (layout.componentSize) {
        case 1: info.type = s ? GL_BYTE : GL_UNSIGNED_BYTE; break;
        case 2: info.type = s ? GL_SHORT : GL_UNSIGNED_SHORT; break;
        case 4: info.type = s ? GL_INT : GL_UNSIGNED_INT; break;
        default: info.type = GL_UNSIGNED_BYTE; break;
        }
    }
    info.count = layout.componentCount;
    if (t == T::Depth)
        info.flags |= GlFormatDepth;
    if (t == T::Srgb)
        info.flags |= GlFormatSrgb;
    if (t == T::SInt || t == T::UInt)
        info.flags |= GlFormatInteger;
    return info;
}

PixelLayout layoutOfGlFormat(const GlFormatInfo& info)
{
    PixelLayout layout;
    layout.componentCount = std::uint8_t(info.count);
    const bool integer = (info.flags & GlFormatInteger) != 0;
    switch (info.type) {
    case GL_BYTE: layout = {T::SInt, 1, layout.componentCount}; break;
    case GL_UNSIGNED_BYTE:
        layout = {integer ? T::UInt : (info.flags & GlFormatSrgb) ? T::Srgb : T::UNorm, 1, layout.componentCount};
        break;
    case GL_SHORT: layout = {T::SInt, 2, layout.componentCount}; break;
    case GL_UNSIGNED_SHORT: layout = {integer ? T::UInt : T::UNorm, 2, layout.componentCount}; break;
    case GL_INT: layout = {T::SInt, 4, layout.componentCount}; break;
    case GL_UNSIGNED_INT: layout = {T::UInt, 4, layout.componentCount}; break;
    case GL_FLOAT: layout = {T::Float, 4, layout.componentCount}; break;
    case GL_HALF_FLOAT: layout = {T::Float, 2, layout.componentCount}; break;
    default: layout = {T::UNorm, 0, layout.componentCount}; break;
    }
    if (info.flags & GlFormatDepth)
        layout.componentType = T::Depth;
    return layout;
}

std::uint32_t glInternalFormat(PixelFormat format)
{
    return glFormatOfLayout(pixelFormatInfo(format)).internalFormat();
}

PixelFormat pixelFormatFromGl(std::uint32_t internalFormat)
{
    return pixelFormatFromLayout(layoutOfGlFormat(glFormatInfo(internalFormat)));
}

} // namespace Zdk::NYLpp
