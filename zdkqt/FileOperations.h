#pragma once
// Copying, deleting and checking files and folder trees.
#include <QString>

namespace Zdk {

// Whether the application can write at `path`: an existing folder is probed
// with a temporary file that is removed again; a file must exist and open
// for appending (never truncated).
bool isWritablePath(const QString& path);

// Deletes a file or a folder tree; symbolic links are removed, never followed.
// True also when nothing existed.
bool removeRecursively(const QString& path);

// Copies a folder tree; existing destination files are not overwritten.
// Symbolic links are recreated as links to the same target, never followed,
// so a link loop cannot make the copy recurse. With `removeEmptyFolders`, no
// destination subfolder is kept for a source subtree that holds no file.
// True when every entry was copied.
bool copyDirectory(const QString& source, const QString& destination, bool removeEmptyFolders);

// copyDirectory, or a plain file copy when that fails.
bool copyPath(const QString& source, const QString& destination, bool removeEmptyFolders);

// Shows the path in the desktop's file manager; false when none could be started.
bool revealInFileExplorer(const QString& path);

} // namespace Zdk
