#pragma once
// The names of the running processes of this machine.
#include <QStringList>

namespace Zdk::Platform {

// The command name of every running process that can be read, in process-id
// order; empty when the process table cannot be listed.
QStringList runningProcessNames();

} // namespace Zdk::Platform
