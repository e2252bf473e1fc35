#include "zdkqt/surfaces/ComponentKernels.h"

#include <array>

namespace Zdk::Surfaces::ComponentKernels {

namespace {

using namespace ComponentValues;

template <Kind K>
struct Storage;
template <>
struct Storage<Kind::U8> {
    using type = std::uint8_t;
};
template <>
struct Storage<Kind::U16> {
    using type = std::uint16_t;
};
template <>
struct Storage<Kind::F16> {
    using type = std::uint16_t;
};
template <>
struct Storage<Kind::F32> {
    using type = float;
};

template <Kind From, Kind To>
typename Storage<To>::type convertValue(typename Storage<From>::type v)
{
    if constexpr (From == Kind::U8 && To == Kind::U16)
        return static_cast<std::uint16_t>(v * 257u);
    else if constexpr (From == Kind::U8 && To == Kind::F16)
        return eightToHalf(v);
    else if constexpr (From == Kind::U8 && To == Kind::F32)
        return float(v) / 255.0f;
    else if constexpr (From == Kind::U16 && To == Kind::U8)
        return static_cast<std::uint8_t>(v >> 8);
    else if constexpr (From == Kind::U16 && To == Kind::F16)
        return sixteenToHalf(v);
    else if constexpr (From == Kind::U16 && To == Kind::F32)
        return float(v) / 65535.0f;
    else if constexpr (From == Kind::F16 && To == Kind::U8)
        return halfTo8(v);
    else if constexpr (From == Kind::F16 && To == Kind::U16)
        return halfTo16(v);
    else if constexpr (From == Kind::F16 && To == Kind::F32)
        return halfToFloat(v);
    else if constexpr (From == Kind::F32 && To == Kind::U8)
        return floatTo8(v);
    else if constexpr (From == Kind::F32 && To == Kind::U16)
        return floatTo16(v);
    else
        return floatToHalf(v);
}

template <Kind From, Kind To>
void plainRowOf(const std::uint8_t* source, std::uint8_t* destination, std::size_t count)
{
    using S = typename Storage<From>::type;
    using D = typename Storage<To>::type;
    for (std::size_t i = 0; i < count; ++i)
        store<D>(destination + i * sizeof(D), convertValue<From, To>(load<S>(source + i * sizeof(S))));
}

template <Kind From>
constexpr std::array<RowFunction, 4> rowsFrom()
{
    std::array<RowFunction, 4> rows{};
    if constexpr (From != Kind::U8)
        rows[0] = &plainRowOf<From, Kind::U8>;
    if constexpr (From != Kind::U16)
        rows[1] = &plainRowOf<From, Kind::U16>;
    if constexpr (From != Kind::F16)
        rows[2] = &plainRowOf<From, Kind::F16>;
    if constexpr (From != Kind::F32)
        rows[3] = &plainRowOf<From, Kind::F32>;
    return rows;
}

constexpr std::array<std::array<RowFunction, 4>, 4> plainRows = {
    rowsFrom<Kind::U8>(), rowsFrom<Kind::U16>(), rowsFrom<Kind::F16>(), rowsFrom<Kind::F32>()};

} // namespace

Kind kindOf(PixelFormat format)
{
    switch (pixelFormatComponentType(format)) {
    case PF_LUM8: return Kind::U8;
    case PF_LUM16: return Kind::U16;
    case PF_LUM16F: return Kind::F16;
    case PF_LUM32F: return Kind::F32;
    default: return Kind::None;
    }
}

std::size_t bytesOf(Kind kind)
{
    switch (kind) {
    case Kind::U8: return 1;
    case Kind::U16:
    case Kind::F16: return 2;
    case Kind::F32: return 4;
    default: return 0;
    }
}

RowFunction plainRow(Kind from, Kind to)
{
    if (from == Kind::None || to == Kind::None)
        return nullptr;
    return plainRows[int(from)][int(to)];
}

bool isNarrowing(Kind from, Kind to)
{
    switch (to) {
    case Kind::U8: return from == Kind::U16 || from == Kind::F16 || from == Kind::F32;
    case Kind::U16: return from == Kind::F32;
    case Kind::F16: return from == Kind::U16 || from == Kind::F32;
    default: return false;
    }
}

} // namespace Zdk::Surfaces::ComponentKernels
