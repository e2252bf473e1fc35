#include "zdkqt/TempDirEntry.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace Zdk {
namespace {

QDir createdRoot(const QDir& root)
{
    QDir absolute(root.absolutePath());
    absolute.mkpath(QStringLiteral("."));
    return absolute;
}

} // namespace

TempDirEntry::TempDirEntry(const QDir& root)
    : root_(createdRoot(root))
    , runFolder_(root_.absoluteFilePath(runFolderTemplate))
{
}

std::optional<QString> TempDirEntry::runFolderPath() const
{
    if (!isValid())
        return std::nullopt;
    return runFolder_.path();
}

QString TempDirEntry::templatePath() const
{
    return createdRoot(root_).absoluteFilePath(runFolderTemplate);
}

std::optional<QString> TempDirEntry::pathInRunFolder(const QString& nameTemplate) const
{
    if (!isValid())
        return std::nullopt;
    const QString name = nameTemplate.isEmpty() ? defaultNameTemplate : nameTemplate;
    const QString path = QDir::cleanPath(runFolder_.filePath(name));
    if (!path.startsWith(QDir::cleanPath(runFolder_.path()) + QLatin1Char('/')))
        return std::nullopt;
    return path;
}

std::unique_ptr<QTemporaryDir> TempDirEntry::createTemporaryDir(const QString& nameTemplate) const
{
    const auto path = pathInRunFolder(nameTemplate);
    if (!path)
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>(*path);
    return folder->isValid() ? std::move(folder) : nullptr;
}

std::unique_ptr<QTemporaryFile> TempDirEntry::createTemporaryFile(const QString& nameTemplate) const
{
    const auto path = pathInRunFolder(nameTemplate);
    if (!path)
        return nullptr;
    auto file = std::make_unique<QTemporaryFile>(*path);
    return file->open() ? std::move(file) : nullptr;
}

std::unique_ptr<TempDirEntry> makeTempDirEntry(const QDir& root)
{
    return std::make_unique<TempDirEntry>(root);
}

std::unique_ptr<TempDirEntry> makeDefaultTempDirEntry()
{
    return makeTempDirEntry(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)));
}

bool isRunFolderName(const QString& path)
{
    static const QString prefix = TempDirEntry::runFolderTemplate.chopped(6);
    const QString name = QFileInfo(path).fileName();
    return name.size() == TempDirEntry::runFolderTemplate.size() && name.startsWith(prefix);
}

} // namespace Zdk
