#pragma once
// The log channel of mesh import.
#include <QString>

namespace Zdk {

inline const QString kMeshImportChannel = QStringLiteral("Mesh import");

} // namespace Zdk
