#pragma once
// Where the application keeps its files, and small path conversions.
#include <QString>

namespace Zdk {

// <documents>/<organisation>/<application>; created first when `create` is set.
QString userDocumentsPath(bool create = false);

// Read-only data and plug-ins installed beside the executable.
QString applicationResourcesPath();
QString applicationResourceFilePath(const QString& name);
QString applicationPluginsPath();
QString applicationPluginFilePath(const QString& name);

// `name` inside the resources folder when it is installed there, else the
// fallback folder (the layout of a development tree).
QString resolveResourcePath(const QString& name, const QString& fallbackPath);
QString documentationIndexPath(const QString& folderPath);

// A relative path joined to `baseFolder`; an absolute path unchanged.
QString absolutePathFrom(const QString& path, const QString& baseFolder);
// An absolute path relative to `baseFolder`; a relative path unchanged.
QString relativePathTo(const QString& path, const QString& baseFolder);

// Creates the folder that would hold `filePath`; true when it exists afterwards.
bool ensureParentFolder(const QString& filePath);

} // namespace Zdk
