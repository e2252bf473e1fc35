#pragma once

namespace Zdk {

// The whole life of the process: checks, services, threads, feature modules,
// the event loop and the teardown in reverse order. Returns the exit code.
int runAtelion(int argc, char** argv);

// Registers the shell's compiled-in resources (layouts, icons, style sheet).
void registerApplicationResources();

} // namespace Zdk
