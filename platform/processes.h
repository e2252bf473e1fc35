#pragma once
// Process table and desktop file-manager access of this platform.
#include <QString>

#include <optional>

namespace Zdk::Platform {

// Number of running processes whose executable file name contains
// `nameFragment` (case-sensitive). Processes whose executable cannot be read
// (other users', kernel threads) do not count. Empty when the process table
// itself cannot be listed.
std::optional<int> countProcessesByExecutableName(const QString& nameFragment);

// Shows `path` in the desktop's file manager: a folder is opened, a file is
// shown selected in its folder where the file manager supports it. Returns
// whether a file manager could be asked to do so.
bool revealInFileManager(const QString& path);

} // namespace Zdk::Platform
