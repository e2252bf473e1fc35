#pragma once
// The content hash of colour configuration files, as stored projects and
// preferences keep it: a change of the file shows as a change of the text.
#include <QString>

namespace Zdk {

// The hash of the file's content as an unsigned decimal text; "0" for an
// empty, missing or unreadable file.
QString fileContentHash(const QString& path);
// fileContentHash of an existing file; empty when no file exists there.
QString configFileHash(const QString& path);

} // namespace Zdk
