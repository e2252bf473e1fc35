#pragma once
// What the mesh import writes on and reads back from a scene resource around
// an import: the USD settings, the next scene's name, the normalisation a
// replacement keeps and the local file a scene came from.
#include "kxapplicationstate/ProjectLoadingOptions.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace Zdk {

class ResourceScene;

// Only when the scene has all four USD keys; the flags are never stored.
std::optional<UsdImportSettings> usdImportSettingsOf(const ResourceScene* scene);
void setUsdImportSettings(ResourceScene* scene, const std::optional<UsdImportSettings>& settings);

// "imported_scene" -> "imported_scene_2", "x_2" -> "x_3", "a7 " -> "a8";
// a number too long for an int starts again at 1.
QString nextSceneName(const QString& current);

// Hands the previous scene's normalisation and bounds to its replacement,
// so that the new mesh lands where the strokes were painted.
void keepNormalizationOf(ResourceScene* previous, ResourceScene* replacement);

// The scene's "originUrl" when it names a local file; else an empty URL.
QUrl localOriginOf(const ResourceScene* scene);
// The scene's "originUrl" as a URL, whatever it names.
QUrl originUrlOf(const ResourceScene* scene);

} // namespace Zdk
