#pragma once
// What kind of values a material channel holds, and the colour a channel
// shows where nothing was painted.
#include <array>
#include <cstdint>

namespace Zdk::PaintEngine {

enum ChannelValueKind : std::int32_t { KindColor = 1, KindGrey = 2, KindHeight = 3, KindNormal = 4 };

// 1 colour, 3 height-like, 4 normal, 2 grey for every other channel-type bit (0 included).
std::int32_t channelValueKind(std::uint64_t channelType);
// RGBA with alpha 1 per channel-type bit; (0, 0, 0, 1) for bits without an entry.
std::array<float, 4> channelBackgroundColor(std::uint64_t channelType);
// Value category of a legacy colour-space code: 0 for 0, 1 for 1 and 2,
// 3 for 4, 4 for 5 and 6, 2 for every other code.
std::int32_t legacyColorSpaceKind(std::int32_t code);

} // namespace Zdk::PaintEngine
