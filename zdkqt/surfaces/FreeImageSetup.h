#pragma once
// FreeImage's process-wide set-up, shared by everything that calls it.

namespace Zdk {

// Initialises FreeImage with its built-in format plug-ins once per process
// and de-initialises it at exit. Later calls return at once.
void ensureFreeImageInitialised();

} // namespace Zdk
