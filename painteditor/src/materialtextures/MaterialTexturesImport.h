#pragma once
// Carries the textures and factors of an imported scene's material into the
// painting document: each texture is split into the channels the document
// paints, every channel image becomes a project image resource, and a new
// texture set gets two layers at the start of its stack, "Imported textures"
// feeding the channels with those images and "Multiply factors" multiplying
// them by the material's factors.
#include "paintdata/Object.h"

#include <QUrl>

struct aiScene;

namespace Zdk {

class IProjectResources;
class KxPaintProject;
class ResourceScene;

// `material` is the document's DataMaterial tied to a scene material by its
// "sceneMaterialUID". With `skipLayers` the images still go to the project,
// but the document is left as it is. Problems are logged as warnings on
// "Load textures from scene" and never stop the caller.
void importMaterialTextures(const Object& material, ResourceScene& scene, IProjectResources& project,
                            bool skipLayers);

// The images go to the open project's resources.
void importMaterialTextures(const Object& material, ResourceScene& scene, KxPaintProject& project, bool skipLayers);

// The same over an imported scene read from `sceneUrl`, which the caller keeps
// alive (and locked) for the call.
void importMaterialTextures(const Object& material, const aiScene& scene, const QUrl& sceneUrl,
                            IProjectResources& project, bool skipLayers);

} // namespace Zdk
