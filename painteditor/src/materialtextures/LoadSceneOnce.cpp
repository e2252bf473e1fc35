#include "painteditor/src/materialtextures/LoadSceneOnce.h"

#include "resources/scene/ResourceScene.h"

#include <QWriteLocker>

namespace Zdk {

void loadSceneOnce(ResourceScene& scene)
{
    QWriteLocker loading(scene.contentLock());
    if (!scene.isLoaded())
        scene.load();
}

} // namespace Zdk
