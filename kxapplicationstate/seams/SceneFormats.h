#pragma once
// Stand-in for the scene loader's format list of resources/ until that
// folder lands.
#include <QFileInfo>
#include <QStringList>

namespace Zdk {

// Suffixes without dots, compared without regard to case.
QStringList supportedMeshSuffixes();
bool isMeshFormatSupported(const QFileInfo& file);
// "*.fbx *.abc ... and *.usdz".
QString supportedMeshFormatsText();
// "Mesh Files", translated in the scene resource's context.
QString meshFilesDescription();

} // namespace Zdk
