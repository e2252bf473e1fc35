#include "platform/terminal.h"

#include <unistd.h>

namespace Zdk::Platform {

bool hasTerminal()
{
    return ::isatty(STDIN_FILENO) == 1 || ::isatty(STDOUT_FILENO) == 1 || ::isatty(STDERR_FILENO) == 1;
}

} // namespace Zdk::Platform
