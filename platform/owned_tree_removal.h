#pragma once
// Removal of a folder tree that belongs to the current user, safe against
// symbolic links and against entries planted by other users.
#include <QString>

namespace Zdk::Platform {

enum class TreeRemoval {
    Removed,    // the folder and everything in it are gone
    Missing,    // nothing existed at the path
    Refused,    // the path is not a real folder of the current user (a link, a file, another owner)
    Incomplete, // some entries were left: another user's, or ones that could not be removed
};

// Removes the folder at `path` with its content. The folder itself must be a
// real folder (not a symbolic link) owned by the current user. Inside it,
// links are removed as links and never followed, and entries owned by
// anybody else are left in place.
TreeRemoval removeOwnedFolderTree(const QString& path);

} // namespace Zdk::Platform
