#pragma once
// One image file format as the file dialogs list it.
#include <QString>
#include <QStringList>

namespace Zdk {

struct FileFormatInfo {
    QString name;        // the library's short name
    QString description; // the library's description
    QStringList extensions;
};

} // namespace Zdk
