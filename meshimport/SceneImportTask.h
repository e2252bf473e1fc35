#pragma once
// The helper process's scene task: reads a mesh file, or checks a project's
// stored scene, with assimp as importSceneInThisProcess does, and hands the
// scene to the program in the form SceneTransfer.h describes. Arguments: the
// file's URL (fully encoded) and the post-processing steps, in decimal.
#include <QStringList>

namespace Zdk {

class HelperChannel;

inline constexpr const char* kSceneTask = "scene";

// The helper's exit status.
int runSceneImportTask(HelperChannel& channel, const QStringList& arguments);

} // namespace Zdk
