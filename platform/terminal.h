#pragma once
// Whether the process was started from a terminal.

namespace Zdk::Platform {

// True when standard input, output or error is a terminal: a start from a
// shell, even with its output redirected. A start from a desktop launcher has
// none.
bool hasTerminal();

} // namespace Zdk::Platform
