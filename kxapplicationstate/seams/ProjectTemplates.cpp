#include "kxapplicationstate/seams/ProjectTemplates.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace Zdk {

namespace {

QList<ShelfRecord> registeredShelves()
{
    QList<ShelfRecord> shelves;
    const QStringList folders = QSettings().value(kShelfFoldersKey).toStringList();
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QFileInfo info(folder);
        shelves.append({info.fileName(), QDir::cleanPath(info.absoluteFilePath()), 0, {}});
    }
    return shelves;
}

} // namespace

QStringList listShelfNames(int flags)
{
    QStringList names;
    for (const ShelfRecord& shelf : registeredShelves()) {
        if (flags == -1 || (shelf.flags & flags) != 0 || (flags == 0 && shelf.flags == 0))
            names.append(shelf.name);
    }
    return names;
}

std::optional<ShelfRecord> findShelfRecord(const QString& name)
{
    for (const ShelfRecord& shelf : registeredShelves()) {
        if (shelf.name == name)
            return shelf;
    }
    return std::nullopt;
}

QString defaultShelfName()
{
    const QList<ShelfRecord> shelves = registeredShelves();
    return shelves.isEmpty() ? QString() : shelves.first().name;
}

} // namespace Zdk
