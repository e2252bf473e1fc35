#pragma once
// Lets the resource lists of presets recreate the kinds of this library
// that a preset embeds; the start-up sequence installs them once.
namespace Zdk {

void installEmbeddedResourceCreators();

} // namespace Zdk
