#pragma once
// Collects the driver's error messages of debug contexts. When switched on,
// every context the GL layers set up attaches the collector; tests read and
// clear what was collected and fail on any error.
#include <string>
#include <vector>

namespace Zdk {

void setGlDebugOutputEnabled(bool enabled);
bool isGlDebugOutputEnabled();
// Attaches the collector to the current context when collection is on.
void attachGlDebugOutput();
// The error messages collected since the last call, oldest first.
std::vector<std::string> takeGlDebugErrors();

} // namespace Zdk
