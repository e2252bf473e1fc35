#include "meshimport/ZdkAssimpIOSystem.h"

#include "meshimport/MeshImportLog.h"
#include "meshimport/ZdkAssimpIOStream.h"
#include "paintdata/archive/AbstractArchive.h"
#include "paintdata/archive/ArchiveUrls.h"
#include "zdkqt/DebugStreams.h"
#include "zdkqt/UrlConversion.h"

#include <QFileInfo>

#include <cstring>
#include <optional>

namespace Zdk {
namespace {

// A folder taken as a parent needs its trailing slash for QUrl::isParentOf.
QUrl asFolder(const QUrl& url)
{
    QUrl folder = url;
    QString path = folder.path();
    if (!path.endsWith(QLatin1Char('/')))
        folder.setPath(path + QLatin1Char('/'));
    return folder;
}

bool isBelow(const QUrl& url, const QUrl& folder)
{
    const QUrl parent = folder.adjusted(QUrl::StripTrailingSlash);
    return parent.isParentOf(url);
}

// Symbolic links inside the mesh folder must not lead out of it either.
bool localTargetIsBelow(const QUrl& url, const QUrl& folder)
{
    if (!url.isLocalFile() || !folder.isLocalFile())
        return true;
    const QFileInfo target(url.toLocalFile());
    if (!target.exists())
        return true;
    const QString canonicalFolder = QFileInfo(folder.toLocalFile()).canonicalFilePath();
    const QString canonicalTarget = target.canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalTarget.isEmpty())
        return false;
    return canonicalTarget.startsWith(asFolder(QUrl::fromLocalFile(canonicalFolder)).toLocalFile());
}

} // namespace

ZdkAssimpIOSystem::~ZdkAssimpIOSystem() = default;

QUrl urlFromAssimpName(const char* name)
{
    if (name == nullptr)
        return {};
    return QUrl(QString::fromUtf8(name), QUrl::TolerantMode);
}

QIODevice::OpenMode openModeFromAssimpMode(const char* mode)
{
    QIODevice::OpenMode flags = QIODevice::NotOpen;
    for (const char* c = mode; c != nullptr && *c != '\0'; ++c) {
        switch (*c) {
        case 'r':
            flags |= QIODevice::ReadOnly;
            break;
        case 'w':
            flags |= QIODevice::WriteOnly;
            break;
        case 't':
            flags |= QIODevice::Text;
            break;
        default:
            break;
        }
    }
    return flags;
}

void ZdkAssimpIOSystem::confineTo(const QUrl& folder)
{
    confinement_ = folder.isEmpty() ? QUrl() : asFolder(folder);
}

bool ZdkAssimpIOSystem::isAllowed(const QUrl& url) const
{
    if (confinement_.isEmpty())
        return true;
    const std::optional<QUrl> resolved = withoutDotSegments(url);
    if (resolved && isBelow(*resolved, confinement_) && localTargetIsBelow(*resolved, confinement_))
        return true;
    dbgWarning(kMeshImportChannel).noquote()
        << QStringLiteral("Refused to read '%1': referenced files must lie in '%2'.")
               .arg(displayedUrl(url), displayedUrl(confinement_));
    return false;
}

bool ZdkAssimpIOSystem::Exists(const char* name) const
{
    const QUrl url = urlFromAssimpName(name);
    if (!url.isValid() || url.isRelative() || !isAllowed(url))
        return false;
    const AbstractArchive* archive = AbstractArchive::findArchive(url);
    return archive != nullptr && archive->containsPath(url);
}

char ZdkAssimpIOSystem::getOsSeparator() const
{
    return '/';
}

Assimp::IOStream* ZdkAssimpIOSystem::Open(const char* name, const char* mode)
{
    const QUrl url = urlFromAssimpName(name);
    if (!url.isValid() || url.isRelative() || !isAllowed(url))
        return nullptr;
    const AbstractArchive* archive = AbstractArchive::findArchive(url);
    if (archive == nullptr)
        return nullptr;
    QIODevice* device = archive->open(url, openModeFromAssimpMode(mode));
    if (device == nullptr)
        return nullptr;
    return new ZdkAssimpIOStream(device, archive);
}

void ZdkAssimpIOSystem::Close(Assimp::IOStream* stream)
{
    delete stream;
}

bool ZdkAssimpIOSystem::ComparePaths(const char* one, const char* second) const
{
    if (one == nullptr || second == nullptr)
        return one == second;
    return std::strcmp(one, second) == 0;
}

std::unique_ptr<ZdkAssimpIOSystem> makeAssimpIOSystem()
{
    return std::make_unique<ZdkAssimpIOSystem>();
}

} // namespace Zdk
