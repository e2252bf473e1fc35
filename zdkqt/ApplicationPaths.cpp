#include "zdkqt/ApplicationPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Zdk {

QString userDocumentsPath(bool create)
{
    const QDir documents(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString path = documents.absoluteFilePath(QCoreApplication::organizationName() + QLatin1Char('/')
                                                    + QCoreApplication::applicationName());
    if (create)
        QDir().mkpath(path);
    return path;
}

QString applicationResourcesPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("resources"));
}

QString applicationResourceFilePath(const QString& name)
{
    return QDir(applicationResourcesPath()).absoluteFilePath(name);
}

QString applicationPluginsPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("PlugIns"));
}

QString applicationPluginFilePath(const QString& name)
{
    return QDir(applicationPluginsPath()).absoluteFilePath(name);
}

QString resolveResourcePath(const QString& name, const QString& fallbackPath)
{
    const QDir resources(applicationResourcesPath());
    if (resources.exists(name))
        return resources.absoluteFilePath(name);
    return QDir(fallbackPath).absolutePath();
}

QString documentationIndexPath(const QString& folderPath)
{
    const QString folderName = QFileInfo(QDir::cleanPath(folderPath)).fileName();
    const QDir resources(applicationResourcesPath());
    if (!folderName.isEmpty() && resources.exists(folderName))
        return QDir(resources.absoluteFilePath(folderName)).absoluteFilePath(QStringLiteral("index.html"));
    return QDir(folderPath).absoluteFilePath(QStringLiteral("index.html"));
}

QString absolutePathFrom(const QString& path, const QString& baseFolder)
{
    if (!QDir::isRelativePath(path))
        return path;
    return QDir(baseFolder + QLatin1Char('/') + path).absolutePath();
}

QString relativePathTo(const QString& path, const QString& baseFolder)
{
    if (QDir::isRelativePath(path))
        return path;
    return QDir(baseFolder).relativeFilePath(path);
}

bool ensureParentFolder(const QString& filePath)
{
    return QDir().mkpath(QFileInfo(filePath).absolutePath());
}

} // namespace Zdk
