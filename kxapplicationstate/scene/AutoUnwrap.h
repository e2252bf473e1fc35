#pragma once
// The automatic unwrap of an import: meshes that come without texture
// coordinates get them from the UV unwrapping library, one unwrap per
// material so that the meshes of one texture set share their UV space.
#include <QString>

#include <functional>
#include <vector>

struct aiMesh;
struct aiScene;

namespace Zdk {

struct AutoUnwrapReport {
    // Tells the progress of the running unwrap: a step's text and the
    // fraction done (1 and above: finishing).
    std::function<void(const QString& step, float progress)> progress;
    // A message the user should acknowledge.
    std::function<void(const QString& text)> message;
};

// Unwraps every mesh of `scene` without texture coordinates; meshes with
// bones are left alone (their weights name vertices the unwrap would split).
// Returns the number of meshes that got coordinates; a failed unwrap is
// logged ("Auto unwrap failed") and leaves its meshes as they were.
int unwrapMeshesWithoutUvs(aiScene& scene, const AutoUnwrapReport& report = {});

// Whether the UV unwrapping library of this build can unwrap at all: asked
// once, by unwrapping a single triangle. Features that offer the unwrap ask it.
bool isAutoUnwrapAvailable();

// Gives `mesh` the unwrap's coordinates, two floats per face corner in face
// order: one vertex per distinct (vertex, coordinates) pair, its other
// attributes copied along; a corner the unwrap gave up on gets the origin.
void applyCornerUvs(aiMesh& mesh, const std::vector<float>& uvs);

// Makes every later import of a mesh file run the unwrap; an empty report
// still unwraps. Uninstalled by installAutoUnwrap(false).
void installAutoUnwrap(bool enabled, AutoUnwrapReport report = {});

} // namespace Zdk
