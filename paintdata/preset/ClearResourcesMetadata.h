#pragma once
// A process-wide request, apart from the presets that read it, so that the
// start-up sequence can set it without knowing them.

namespace Zdk {

// Set by the start-up sequence when the user asked to refill every preset's meta data.
bool clearResourcesMetadataRequested();

} // namespace Zdk
