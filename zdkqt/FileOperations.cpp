#include "zdkqt/FileOperations.h"

#include "platform/processes.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace Zdk {
namespace {

std::filesystem::path nativePath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool copyLink(const QString& link, const QString& destination)
{
    std::error_code error;
    const auto target = std::filesystem::read_symlink(nativePath(link), error);
    if (error)
        return false;
    std::filesystem::create_symlink(target, nativePath(destination), error);
    return !error;
}

bool copyDirectory(const QString& source, const QString& destination, bool removeEmptyFolders, int& copiedCount)
{
    const QFileInfo sourceInfo(source);
    if (source.isEmpty() || !sourceInfo.isDir())
        return false;
    QDir().mkpath(destination);

    const QDir sourceDir(source);
    const QString separator = QDir::separator();
    const QFileInfoList entries =
        sourceDir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    bool success = true;
    for (const QFileInfo& entry : entries) {
        if (entry.isSymLink() || !entry.isDir())
            continue;
        const QString target = destination + separator + entry.fileName();
        QDir().mkpath(target);
        int subCount = 0;
        success = copyDirectory(source + separator + entry.fileName(), target, removeEmptyFolders, subCount) && success;
        if (removeEmptyFolders && subCount == 0)
            QDir().rmdir(target);
        copiedCount += subCount;
    }
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink())
            continue;
        const QString from = source + separator + entry.fileName();
        const QString to = destination + separator + entry.fileName();
        bool copied = false;
        if (entry.isSymLink())
            copied = copyLink(from, to);
        else if (entry.isFile())
            copied = QFile::copy(from, to);
        // Sockets, pipes and devices have no content to copy and count as failures.
        success = copied && success;
        ++copiedCount;
    }
    return success;
}

} // namespace

bool isWritablePath(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        QTemporaryFile probe(path + QStringLiteral("/test-write-permission-XXXXXX.txt"));
        return probe.open() && probe.isWritable();
    }
    if (!info.exists())
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadWrite | QIODevice::Append) && file.isWritable();
}

bool removeRecursively(const QString& path)
{
    try {
        std::filesystem::remove_all(nativePath(path));
        return true;
    } catch (const std::exception& error) {
        qDebug() << error.what();
        return false;
    }
}

bool copyDirectory(const QString& source, const QString& destination, bool removeEmptyFolders)
{
    int copiedCount = 0;
    return copyDirectory(source, destination, removeEmptyFolders, copiedCount);
}

bool copyPath(const QString& source, const QString& destination, bool removeEmptyFolders)
{
    return copyDirectory(source, destination, removeEmptyFolders) || QFile::copy(source, destination);
}

bool revealInFileExplorer(const QString& path)
{
    return Platform::revealInFileManager(path);
}

} // namespace Zdk
