#pragma once
// Stand-in for the project templates of the shelves (shelf/) until the shelf
// lands: no shelf, so no template is listed, and a template file gives no
// creation settings.
#include "kxapplicationstate/ProjectLoadingOptions.h"

#include <QList>
#include <QString>

namespace Zdk {

struct ProjectTemplateFile {
    QString shelfName;
    QString absolutePath;
};

// Shelf by shelf by name, then by base name.
QList<ProjectTemplateFile> listProjectTemplates();
bool templateFileExists(const QString& path);
ProjectLoadingOptions readTemplateSettings(const QString& path);

} // namespace Zdk
