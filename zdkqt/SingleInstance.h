#pragma once

namespace Zdk {

// True when this process is the only running one whose executable name
// contains this executable's base name. False when the process table cannot
// be read, so that callers never clean up after a copy they cannot see.
bool isSingleInstance();

} // namespace Zdk
