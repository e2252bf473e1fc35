#pragma once
// Stand-in for the paint engine's material resolution limits of
// paintengine/ until that folder lands: base-2 logarithms of the smallest
// and largest material size.
namespace Zdk {

struct MaterialResolutionLimits {
    int minimum = 7;
    int maximum = 12;
};

MaterialResolutionLimits materialResolutionLimits();
// The engine raises the maximum to 13 where 8K materials can be edited.
void setMaterialResolutionLimits(const MaterialResolutionLimits& limits);

} // namespace Zdk
