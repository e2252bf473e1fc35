#pragma once
// The one step through which every scene of the project is loaded: it
// creates and registers the scene resource and keeps a modal wait up for as
// long as the scene loads, fed with the automatic unwrap's progress.
#include "paintdata/resource/Owner.h"

#include <QString>
#include <QUrl>

namespace Zdk {

class ResourceContext;

class MeshImport;
class ResourceScene;

enum SceneLoadMode : int { NewProject = 0, Reimport = 1, OpenProject = 2 };

// Empty when the scene could not be created. The load itself is the
// caller's to start, once it has set the scene's import settings.
Owner<ResourceScene> loadScene(MeshImport* owner, SceneLoadMode mode, const QString& name, const QUrl& url,
                               ResourceContext* context);

// The wait's label for a progress report of the automatic unwrap.
QString sceneLoadProgressText(const QString& message, float progress);

// Sends the usage record of a freshly loaded scene.
void reportSceneStatistics(ResourceScene& scene);

} // namespace Zdk
