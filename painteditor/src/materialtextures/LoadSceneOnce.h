#pragma once
// The paint editor reads a scene's materials and textures whenever it gets a
// scene: these readers load it first, once, under the scene's write lock.
namespace Zdk {

class ResourceScene;

// Loads the scene unless it is loaded already. The caller then takes the
// read lock and checks isLoaded(): a failed load leaves nothing to read.
void loadSceneOnce(ResourceScene& scene);

} // namespace Zdk
