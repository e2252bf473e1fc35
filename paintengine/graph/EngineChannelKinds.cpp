#include "paintengine/graph/EngineChannelKinds.h"

namespace Zdk::PaintEngine {

std::int32_t channelValueKind(std::uint64_t channelType)
{
    switch (channelType) {
    case 0x1:               // basecolor
    case 0x4:               // specular
    case 0x10:              // emissive
    case 0x400:             // transmissive
    case 0x1000000:         // diffuse
    case 0x40000000:        // sheencolor
    case 0x20000000000:     // coatcolor
    case 0x200000000000:    // scatteringcolor
    case 0x800000000000:    // specularedgecolor
        return KindColor;
    case 0x2:               // height
    case 0x20:              // displacement
        return KindHeight;
    case 0x400000:          // normal
    case 0x100000000000:    // coatnormal
        return KindNormal;
    default:
        return KindGrey;
    }
}

std::array<float, 4> channelBackgroundColor(std::uint64_t channelType)
{
    const auto grey = [](float v) { return std::array<float, 4>{v, v, v, 1.f}; };
    switch (channelType) {
    case 0x1:
    case 0x1000:
    case 0x2000000:
    case 0x20000000:
    case 0x80000000000:
        return grey(0.5f);
    case 0x4:
        return grey(0.04f);
    case 0x40:
        return grey(0.7f);
    case 0x80:
        return grey(0.3f);
    case 0x400000:
    case 0x100000000000:
        return {0.5f, 0.5f, 1.f, 1.f};
    case 0x8:          // opacity
    case 0x4000:       // user0
    case 0x8000:       // user1
    case 0x800000:     // ambient occlusion
    case 0x10000000:   // sheen opacity
    case 0x10000000000: // coat opacity
        return grey(1.f);
    default:
        return {0.f, 0.f, 0.f, 1.f};
    }
}

std::int32_t legacyColorSpaceKind(std::int32_t code)
{
    switch (code) {
    case 0:
        return 0;
    case 1:
    case 2:
        return 1;
    case 4:
        return 3;
    case 5:
    case 6:
        return 4;
    default:
        return 2;
    }
}

} // namespace Zdk::PaintEngine
