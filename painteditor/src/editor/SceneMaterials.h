#pragma once
// Brings the paint document's materials in line with a loaded scene: every
// scene material gets a texture set, matched by the scene's material uid or
// else by name, and each one receives the scene material's textures.
namespace Zdk {

class IProjectResources;
class PaintDocument;
class ResourceScene;

// True when the document gained materials. Texture sets created here get the
// imported layers; matched ones only get the images in the project.
bool syncSceneMaterials(PaintDocument& document, ResourceScene& scene, IProjectResources& project);

} // namespace Zdk
