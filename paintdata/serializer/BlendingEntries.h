#pragma once
// Per-channel blending entries as the upgrade steps add them to layers, fills
// and action groups.

#include "paintdata/encoding/DynamicValue.h"

#include <cstdint>

namespace Zdk::PaintDataUpgrade {

// Channel-type bits of the stored documents.
inline constexpr std::uint32_t channelHeight = 0x2;
inline constexpr std::uint32_t channelNormal = 0x400000;
inline constexpr std::uint32_t channelAO = 0x800000;
// Every channel up to Normal (23 bits).
inline constexpr std::uint32_t channelsUpToNormal = 0x7FFFFF;

// Blending modes of the stored documents.
inline constexpr std::uint32_t blendingReplace = 1;
inline constexpr std::uint32_t blendingNormal = 2;
inline constexpr std::uint32_t blendingMultiply = 4;
inline constexpr std::uint32_t blendingLinearDodge = 10;
inline constexpr std::uint32_t blendingPassthru = 25;
inline constexpr std::uint32_t blendingNormalMapOriented = 27;

// Appends {mode, channel bit, opacity 1} to the node's "perChannelBlending"
// (an empty or missing member becomes an array first; another kind is left alone).
void appendBlending(DynamicValue& node, std::uint32_t channelBit, std::uint32_t blendingMode);

// One entry per channel 0x1 to 0x800000 with that channel's default mode:
// Height, Normal and AO first, then the others lowest first.
void appendDefaultBlendings(DynamicValue& node);

// The blending a channel has unless a layer says otherwise (a mask of 0 included).
std::uint32_t defaultBlendingMode(std::uint32_t channelBit);

} // namespace Zdk::PaintDataUpgrade
