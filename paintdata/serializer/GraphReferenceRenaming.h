#pragma once
// Before version 33 a paint document named a graph of a material package by
// the package name and the graph's label; later versions name it by the
// graph's resource name. The renaming loads each stored package version once
// per process and remembers the names of all its graphs.

#include "paintdata/encoding/DynamicValue.h"

#include <QByteArray>
#include <QString>

namespace Zdk {

// Rewrites a string holding a versioned package reference to name the graph
// by its resource name; anything else, or a graph that cannot be resolved,
// stays as it is.
void renameGraphReference(DynamicValue& value);

// Graph resource names by (package name + "/" + graph label, package version),
// for every package version resolved in this process. Never shrinks.
class GraphNameCache
{
public:
    static QString lookup(const QString& path, const QByteArray& version, const QString& fallback);
    static void insert(const QString& path, const QByteArray& version, const QString& name);
};

} // namespace Zdk
