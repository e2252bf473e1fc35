#include "meshimport/TextureReference.h"

#include "meshimport/MeshImportLog.h"
#include "meshimport/ZdkAssimpIOSystem.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/UrlConversion.h"

#include <assimp/scene.h>

namespace Zdk {

TextureReference resolveReferencedFile(const QUrl& sceneUrl, const QString& path)
{
    QString text = path.trimmed();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (text.isEmpty() || text.contains(QChar(0)))
        return {};
    const QUrl folder = ParentUrl(sceneUrl);
    // A drive letter reads as a URL scheme; it is an absolute local path.
    const bool drivePath = text.size() >= 2 && text[1] == QLatin1Char(':') && text[0].isLetter();
    QUrl reference = drivePath ? QUrl::fromLocalFile(text) : QUrl(text, QUrl::TolerantMode);
    if (!reference.isValid())
        return {};
    const QUrl resolved = reference.isRelative() ? folder.resolved(reference) : reference;

    ZdkAssimpIOSystem confinement;
    confinement.confineTo(folder);
    if (!confinement.isAllowed(resolved))
        return {};
    return {TextureReference::File, 0, resolved};
}

TextureReference resolveTexturePath(const aiScene& scene, const QUrl& sceneUrl, const QString& path)
{
    if (!path.startsWith(QLatin1Char('*')))
        return resolveReferencedFile(sceneUrl, path);
    bool ok = false;
    const uint index = path.mid(1).toUInt(&ok);
    if (!ok || index >= scene.mNumTextures || scene.mTextures == nullptr) {
        dbgWarning(kMeshImportChannel).noquote()
            << QStringLiteral("Invalid embedded texture reference '%1' in '%2'.").arg(path, displayedUrl(sceneUrl));
        return {};
    }
    return {TextureReference::Embedded, index, {}};
}

} // namespace Zdk
