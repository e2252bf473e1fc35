#pragma once
// Material channel types, blending modes, channel formats and the per-channel blending entry.

#include "paintdata/DataClassMacros.h"
#include "paintdata/DataEnumMacros.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Zdk::PaintData {

// One bit per material channel; a set of channels is the OR of its bits.
enum DataChannelType : std::uint64_t
{
    DataChannelType_BaseColor = 0x1,
    DataChannelType_Height = 0x2,
    DataChannelType_Specular = 0x4,
    DataChannelType_Opacity = 0x8,
    DataChannelType_Emissive = 0x10,
    DataChannelType_Displacement = 0x20,
    DataChannelType_Glossiness = 0x40,
    DataChannelType_Roughness = 0x80,
    DataChannelType_Anisotropylevel = 0x100,
    DataChannelType_Anisotropyangle = 0x200,
    DataChannelType_Transmissive = 0x400,
    DataChannelType_Reflection = 0x800,
    DataChannelType_Ior = 0x1000,
    DataChannelType_Metallic = 0x2000,
    DataChannelType_User0 = 0x4000,
    DataChannelType_User1 = 0x8000,
    DataChannelType_User2 = 0x10000,
    DataChannelType_User3 = 0x20000,
    DataChannelType_User4 = 0x40000,
    DataChannelType_User5 = 0x80000,
    DataChannelType_User6 = 0x100000,
    DataChannelType_User7 = 0x200000,
    DataChannelType_Normal = 0x400000,
    DataChannelType_AO = 0x800000,
    DataChannelType_Diffuse = 0x1000000,
    DataChannelType_Specularlevel = 0x2000000,
    DataChannelType_BlendingMask = 0x4000000,
    DataChannelType_Scattering = 0x8000000,
    DataChannelType_SheenOpacity = 0x10000000,
    DataChannelType_SheenRoughness = 0x20000000,
    DataChannelType_SheenColor = 0x40000000,
    DataChannelType_User8 = 0x100000000,
    DataChannelType_User9 = 0x200000000,
    DataChannelType_User10 = 0x400000000,
    DataChannelType_User11 = 0x800000000,
    DataChannelType_User12 = 0x1000000000,
    DataChannelType_User13 = 0x2000000000,
    DataChannelType_User14 = 0x4000000000,
    DataChannelType_User15 = 0x8000000000,
    DataChannelType_CoatOpacity = 0x10000000000,
    DataChannelType_CoatColor = 0x20000000000,
    DataChannelType_CoatRoughness = 0x40000000000,
    DataChannelType_CoatSpecularLevel = 0x80000000000,
    DataChannelType_CoatNormal = 0x100000000000,
    DataChannelType_ScatteringColor = 0x200000000000,
    DataChannelType_Translucency = 0x400000000000,
    DataChannelType_SpecularEdgeColor = 0x800000000000,
};

// A set of channel types.
using DataChannelMask = std::uint64_t;
// Every channel bit (bit 31 names no channel, none lies above bit 47).
inline constexpr DataChannelMask DataChannelMask_All = 0xffff7fffffffULL;

struct DataChannelTypeInfo
{
    DataChannelType type;
    std::string_view name;
    std::string_view label;
    std::string_view shortLabel;
};

// The 47 channel types in the order of their name table (not bit order).
std::span<const DataChannelTypeInfo> dataChannelTypes();

// The user-interface label of one channel type, or "All"/"all" for every channel
// (DataChannelMask_All or all ones); empty for any other value.
std::string_view channelTypeLabel(std::uint64_t type, bool shortLabel = false);

#define ZDK_DataBlendingMode_VALUES(P, X)                                                                          \
    X(P, Disable) X(P, Replace) X(P, Normal) X(P, Darken) X(P, Multiply) X(P, ColorBurn) X(P, LinearBurn)          \
    X(P, Lighten) X(P, Screen) X(P, ColorDodge) X(P, LinearDodge) X(P, Overlay) X(P, SoftLight) X(P, HardLight)    \
    X(P, VividLight) X(P, LinearLight) X(P, PinLight) X(P, Difference) X(P, Exclusion) X(P, Tint)                  \
    X(P, Saturation) X(P, Color) X(P, Value) X(P, Divide) X(P, InverseDivide) X(P, Passthru) X(P, NM_Combine)      \
    X(P, NM_Oriented) X(P, NM_InverseOriented) X(P, Subtract) X(P, InverseSubtract) X(P, AddSub)
ZDK_DATA_SEQUENTIAL_ENUM(DataBlendingMode, ZDK_DataBlendingMode_VALUES)
inline constexpr int DataBlendingModeCount = 32;

// Key (as material-graph metadata names a mode), label and short label; empty out of range.
std::string_view blendingModeKey(std::uint32_t mode);
std::string_view blendingModeLabel(std::uint32_t mode);
std::string_view blendingModeShortLabel(std::uint32_t mode);
// Keys compare exactly ("Normal" is no key).
std::optional<DataBlendingMode> blendingModeFromKey(std::string_view key);

#define ZDK_DataChannelFormat_VALUES(P, X) \
    X(P, sRGB8) X(P, L8) X(P, RGB8) X(P, L16) X(P, RGB16) X(P, L16F) X(P, RGB16F) X(P, L32F) X(P, RGB32F)
ZDK_DATA_SEQUENTIAL_ENUM(DataChannelFormat, ZDK_DataChannelFormat_VALUES)

// One entry of a perChannelBlending list: mode and opacity for a set of channels.
class DataBlending : public DataContentBase
{
#define ZDK_DataBlending_MEMBERS(M)              \
    M(UInt64, channelTypes, void, 0, {})         \
    M(Enum, blendingMode, DataBlendingMode, 0, {}) \
    M(Float, opacity, void, 0, {})
    ZDK_DATA_STRUCT_BODY(DataBlending, ZDK_DataBlending_MEMBERS)
};

} // namespace Zdk::PaintData
