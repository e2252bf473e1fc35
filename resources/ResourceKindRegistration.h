#pragma once
// Registers the resource kinds of this library that projects and presets
// embed with the one registry of resource kinds; the start-up sequence (and
// the core application) call it once, before any project or preset is read.
namespace Zdk {

void registerResourceKinds();

} // namespace Zdk
