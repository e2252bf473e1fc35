#pragma once
// The mesh file formats the scene resource imports, and the texts that name them.
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace Zdk {

// Suffixes without dots, in the order the dialogs list them; compared
// without regard to case.
QStringList supportedMeshSuffixes();
bool isMeshFormatSupported(const QFileInfo& file);
// "*.fbx *.abc ... and *.usdz"; one pattern alone stands alone, none gives "".
QString supportedMeshFormatsText();
QString meshFormatsText(const QStringList& suffixes);
// "Mesh Files", translated in the scene resource's context.
QString meshFilesDescription();

} // namespace Zdk
