#pragma once
// A process-wide request, apart from the resources that read it, so that the
// start-up sequence can set it without knowing them.

namespace Zdk {

// Set once by the start-up sequence when the user asked to clear every
// resource's stored meta data ("clear-resources-metadata"); false by default.
bool clearResourcesMetadataRequested();
void setClearResourcesMetadataRequested(bool requested);

} // namespace Zdk
