#pragma once
// Where the image named by a material's texture path lies: an embedded
// texture of the scene ("*" and its index) or a file that must lie in the
// mesh's own folder (or its archive).
#include <QString>
#include <QUrl>

#include <cstdint>

struct aiScene;

namespace Zdk {

struct TextureReference {
    enum Kind : std::uint8_t { Invalid = 0, Embedded = 1, File = 2 };
    Kind kind = Invalid;
    std::uint32_t embeddedIndex = 0;
    QUrl url;
};

// The file a mesh at `sceneUrl` refers to by `path` (relative, absolute or a
// URL; backslashes count as separators). Invalid, with a logged warning, when
// it resolves outside the mesh's folder.
TextureReference resolveReferencedFile(const QUrl& sceneUrl, const QString& path);

// As above, and "*N" names embedded texture N of the scene, which must exist.
TextureReference resolveTexturePath(const aiScene& scene, const QUrl& sceneUrl, const QString& path);

} // namespace Zdk
