#include "paintdata/archive/FileSystemArchive.h"

#include "zdkqt/DebugStreams.h"
#include "zdkqt/FileOperations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace Zdk {
namespace {

const QString kArchiveChannel = QStringLiteral("Archive");

// The canonical form of a path that may not exist yet: the nearest existing
// ancestor is canonicalised and the missing tail appended (missing names
// cannot be links). Empty when that ancestor is a dangling link, which would
// send a write wherever it points.
QString canonicalOfNearest(const QString& path)
{
    QString current = QDir::cleanPath(path);
    QString tail;
    while (true) {
        const QFileInfo info(current);
        if (info.exists() || info.isSymLink()) {
            const QString canonical = info.canonicalFilePath();
            if (canonical.isEmpty())
                return {};
            return tail.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + tail);
        }
        if (QDir(current).isRoot() || current.isEmpty())
            return {};
        const int slash = current.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return {};
        const QString name = current.mid(slash + 1);
        tail = tail.isEmpty() ? name : name + QLatin1Char('/') + tail;
        current = slash == 0 ? QStringLiteral("/") : current.left(slash);
    }
}

bool isInside(const QString& path, const QString& folder)
{
    if (folder.endsWith(QLatin1Char('/')))
        return path.startsWith(folder) || path == folder.chopped(1);
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

FileSystemArchive::FileSystemArchive(const QUrl& root, ArchiveAccessMode mode)
    : AbstractArchive(root, mode)
{
}

bool FileSystemArchive::isValid() const
{
    return url().isLocalFile();
}

QString FileSystemArchive::confinedLocalPath(const QUrl& entry) const
{
    const QString rootPath = QDir::cleanPath(url().toLocalFile());
    const QString path = QDir::cleanPath(entry.toLocalFile());
    if (rootPath.isEmpty() || path.isEmpty())
        return {};
    // Below the file-system root every path is inside.
    if (QDir(rootPath).isRoot())
        return path;
    const QString canonicalRoot = canonicalOfNearest(rootPath);
    const QString canonicalPath = canonicalOfNearest(path);
    if (canonicalRoot.isEmpty() || canonicalPath.isEmpty() || !isInside(canonicalPath, canonicalRoot)) {
        dbgWarning(kArchiveChannel).noquote()
            << QStringLiteral("Url '%1' outside of archive url '%2'.").arg(entry.toString(), url().toString());
        return {};
    }
    return path;
}

bool FileSystemArchive::entryExists(const QUrl& entry) const
{
    const QString path = confinedLocalPath(entry);
    return !path.isEmpty() && QFile::exists(path);
}

QIODevice* FileSystemArchive::openEntry(const QUrl& entry, QIODevice::OpenMode mode) const
{
    const QString path = confinedLocalPath(entry);
    if (path.isEmpty())
        return nullptr;
    if (mode.testFlag(QIODevice::WriteOnly)) {
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo::exists(folder))
            QDir().mkpath(folder);
    }
    auto file = std::make_unique<QFile>(path);
    if (!file->open(mode))
        return nullptr;
    return file.release();
}

bool FileSystemArchive::closeDevice(QIODevice* device) const
{
    device->close();
    delete device;
    return true;
}

bool FileSystemArchive::isClearableFolder(const QString& path)
{
    const QString cleaned = QDir::cleanPath(path);
    if (cleaned.isEmpty() || QDir(cleaned).isRoot())
        return false;
    const QString canonical = canonicalOfNearest(cleaned);
    return !canonical.isEmpty() && !QDir(canonical).isRoot();
}

void FileSystemArchive::clear_()
{
    const QString rootPath = QDir::cleanPath(url().toLocalFile());
    if (!isClearableFolder(rootPath)) {
        dbgWarning(kArchiveChannel).noquote()
            << QStringLiteral("Refusing to clear the file-system root '%1'.").arg(url().toString());
        return;
    }
    removeRecursively(rootPath);
}

bool FileSystemArchive::isLocationReadOnly(const QUrl& entry) const
{
    QString path = confinedLocalPath(entry);
    if (path.isEmpty())
        return true;
    while (!QFileInfo::exists(path) && !QDir(path).isRoot())
        path = QFileInfo(path).absolutePath();
    return !isWritablePath(path);
}

} // namespace Zdk
