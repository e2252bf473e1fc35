#pragma once
// The form in which the helper process hands an imported scene to the
// program: every part of the assimp scene, with the arrays of vertices and
// faces as flat runs that are copied, not parsed, plus what ImportedScene
// keeps beside the scene. The program trusts none of it: the reader checks
// every count against the bytes that remain before allocating, and every
// index against what it points into, so that a scene it accepts is as sound
// as one that passed assimp's own validation.
#include "meshimport/ImportedScene.h"

#include <QString>

#include <cstddef>
#include <memory>

namespace Zdk {

// The bytes encodeScene writes for `scene`.
std::size_t encodedSceneSize(const ImportedScene& scene);
// Writes exactly encodedSceneSize(scene) bytes at `out`.
void encodeScene(const ImportedScene& scene, char* out);

// The scene the bytes describe, for `url`; null with the reason in `error`
// when they are damaged or inconsistent.
std::unique_ptr<ImportedScene> decodeScene(const char* data, std::size_t size, const QUrl& url, QString& error);

} // namespace Zdk
