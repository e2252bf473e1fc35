#pragma once
// Stand-in for the shelf agent (shelf/) until the shelf lands: the shelves
// are the folders listed in the preference "shelf/folders", each named after
// its folder, the first one being the default shelf. The project templates
// are found on them (kxapplicationstate/templates/).
#include "kxapplicationstate/templates/ProjectTemplates.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Zdk {

struct ShelfRecord {
    QString name;
    QString rootPath; // absolute
    int flags = 0;
    QString text;
};

inline const QString kShelfFoldersKey = QStringLiteral("shelf/folders");

// Names of the registered shelves whose flags share a bit with `flags` (-1 for all).
QStringList listShelfNames(int flags = -1);
// The record of the shelf of that name; none when no shelf has it.
std::optional<ShelfRecord> findShelfRecord(const QString& name);
// The default shelf's name, empty when it is not registered.
QString defaultShelfName();

} // namespace Zdk
