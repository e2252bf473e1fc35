#pragma once
#include <QDir>
#include <QString>

namespace Zdk {

// Removes the entries of `folder` whose names begin with `prefix` and that
// belong to the current user. Symbolic links are removed as links, never
// followed; other users' entries stay. Returns the number of entries removed.
int removeOwnedEntriesWithPrefix(const QDir& folder, const QString& prefix);

} // namespace Zdk
